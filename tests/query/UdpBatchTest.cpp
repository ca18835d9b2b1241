// Batched sends and receives on plain loopback sockets: a failing destination
// is told on its own and stops no other, and datagrams taken together keep
// their order, senders and real sizes.
#include "platform/UdpSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

namespace {
uint32_t Loopback() {
    return htonl(0x7F000001);
}

struct BoundSocket {
    BoundSocket() {
        EXPECT_EQ(socket.Open(), 0);
        EXPECT_EQ(socket.Bind(Loopback(), 0), 0);
    }
    uint16_t Port() const { return socket.LocalPort(); }
    UdpSocket socket;
};

// Takes every datagram waiting on the socket, a batch at a time.
std::vector<std::string> TakeAll(UdpSocket& socket, size_t room, size_t capacity) {
    DatagramBatch batch(room, capacity);
    std::vector<std::string> taken;
    while (socket.ReceiveMany(batch) > 0)
        for (size_t i = 0; i < batch.Count(); ++i)
            taken.emplace_back(reinterpret_cast<const char*>(batch.Data(i)), std::min(batch.Size(i), capacity));
    return taken;
}
}  // namespace

TEST(UdpBatchTest, EachDestinationIsToldItsOwnFailureAndTheOthersGoOut) {
    BoundSocket sender, peer;
    // More than one system call's worth, with failures (port 0) alone, in a
    // row, first and last of a call, and at the very end.
    const std::set<size_t> failing = {0, 7, 8, 9, 255, 256, 299};
    std::vector<UdpDestination> to;
    for (size_t i = 0; i < 300; ++i)
        to.push_back({Loopback(), failing.count(i) ? uint16_t(0) : peer.Port()});
    // Most go to a port nobody reads, so the peer's buffer holds the rest.
    BoundSocket elsewhere;
    for (size_t i = 0; i < to.size(); ++i)
        if (!failing.count(i) && i % 16 != 3)
            to[i].port = elsewhere.Port();
    std::vector<int> errors(to.size(), -1);
    const std::string datagram = "query";
    sender.socket.SendToEach(datagram.data(), datagram.size(), to, errors);

    size_t toPeer = 0;
    for (size_t i = 0; i < to.size(); ++i) {
        EXPECT_EQ(errors[i], failing.count(i) ? EINVAL : 0) << "destination " << i;
        toPeer += to[i].port == peer.Port() ? 1 : 0;
    }
    const std::vector<std::string> got = TakeAll(peer.socket, 8, 64);
    EXPECT_EQ(got.size(), toPeer);
    for (const std::string& d : got)
        EXPECT_EQ(d, datagram);
}

TEST(UdpBatchTest, DatagramsTakenTogetherKeepOrderSendersAndRealSizes) {
    BoundSocket receiver, first, second;
    const struct {
        UdpSocket* from;
        std::string bytes;
    } sent[] = {
        {&first.socket, "one"},
        {&second.socket, ""},                    // an empty datagram is one all the same
        {&first.socket, std::string(100, 'x')},  // longer than the batch's capacity
        {&second.socket, "four"},
        {&first.socket, "five"},
        {&second.socket, "six"},
    };
    for (const auto& s : sent)
        ASSERT_EQ(s.from->SendTo(s.bytes.data(), s.bytes.size(), Loopback(), receiver.Port()), 0);

    constexpr size_t kCapacity = 64;
    DatagramBatch batch(4, kCapacity);
    size_t next = 0;
    // A call takes at most the batch's room, or what max allows; the last finds nothing.
    for (const auto& [max, expected] : {std::pair<size_t, size_t>{1, 1}, {SIZE_MAX, 4}, {SIZE_MAX, 1}, {3, 0}}) {
        ASSERT_EQ(receiver.socket.ReceiveMany(batch, max), expected);
        ASSERT_EQ(batch.Count(), expected);
        for (size_t i = 0; i < batch.Count(); ++i, ++next) {
            EXPECT_EQ(batch.Size(i), sent[next].bytes.size()) << next;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(batch.Data(i)), std::min(batch.Size(i), kCapacity)),
                      sent[next].bytes.substr(0, kCapacity));
            EXPECT_EQ(batch.Address(i), Loopback());
            EXPECT_EQ(batch.Port(i), sent[next].from->LocalPort()) << next;
        }
    }
    EXPECT_EQ(next, std::size(sent));
}
