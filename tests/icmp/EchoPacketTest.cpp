#include "icmp/EchoPacket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <tuple>

namespace {
uint32_t Ip(const char* text) {
    return ::inet_addr(text);
}

// An IPv4 datagram with a header of `headerWords` 32-bit words carrying an
// ICMP message of the given type, identifier and sequence (low byte first).
std::vector<uint8_t> Datagram(uint8_t type, uint16_t identifier, uint16_t sequence, size_t headerWords = 5,
                              size_t icmpLength = 40) {
    std::vector<uint8_t> d(headerWords * 4 + icmpLength, 0);
    d[0] = static_cast<uint8_t>(0x40 | headerWords);
    uint8_t* icmp = d.data() + headerWords * 4;
    icmp[0] = type;
    icmp[4] = static_cast<uint8_t>(identifier);
    icmp[5] = static_cast<uint8_t>(identifier >> 8);
    icmp[6] = static_cast<uint8_t>(sequence);
    icmp[7] = static_cast<uint8_t>(sequence >> 8);
    return d;
}

// The ICMP message alone, as a datagram socket hands it over.
std::vector<uint8_t> Message(uint8_t type, uint16_t identifier, uint16_t sequence, size_t icmpLength = 40) {
    const std::vector<uint8_t> d = Datagram(type, identifier, sequence, 5, icmpLength);
    return {d.begin() + 20, d.end()};
}

IcmpReceipt Received(IcmpSocketKind kind, uint32_t from) {
    IcmpReceipt r;
    r.kind = kind;
    r.from = from;
    return r;
}

// A datagram socket's error report: an ICMP error that `from` sent about our request to `destination`.
IcmpReceipt ErrorReport(uint32_t from, uint8_t type, uint32_t destination) {
    IcmpReceipt r = Received(IcmpSocketKind::Datagram, from);
    r.errorReport = true;
    r.errorType = type;
    r.destination = destination;
    return r;
}
}  // namespace

TEST(EchoPacketTest, ChecksumMatchesRfc1071AndSealsTheMessage) {
    // The worked example of RFC 1071 section 3: the sum is 0xddf2, the
    // checksum 0x220d, sent as the bytes 22 0d.
    const uint8_t example[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    const uint16_t sum = InternetChecksum(example, sizeof example);
    EXPECT_EQ(static_cast<uint8_t>(sum), 0x22);
    EXPECT_EQ(static_cast<uint8_t>(sum >> 8), 0x0d);

    // An odd last byte counts as its own value, as if padded with a zero byte.
    const uint8_t odd[] = {0x12, 0x34, 0x56};
    const uint8_t padded[] = {0x12, 0x34, 0x56, 0x00};
    EXPECT_EQ(InternetChecksum(odd, 3), InternetChecksum(padded, 4));

    // A message that carries its checksum sums to zero, for every length.
    for (const int32_t size : {0, 1, 3, 4, 5, 32, 1471, 65507}) {
        std::vector<uint8_t> packet;
        BuildEchoRequest(packet, size, 0xBEEF);
        StampEchoRequest(packet, 1003, 0xFFFFFFFF);
        EXPECT_EQ(InternetChecksum(packet.data(), packet.size()), 0) << size;
    }
}

TEST(EchoPacketTest, RequestLengthIsPayloadPlusEightButAtLeastTwelve) {
    const struct {
        int32_t payload;
        size_t length;
    } cases[] = {{-5, 12}, {0, 12}, {1, 12}, {2, 12}, {3, 12}, {4, 12}, {5, 13}, {32, 40}, {65507, 65515}};
    for (const auto& c : cases) {
        std::vector<uint8_t> packet;
        BuildEchoRequest(packet, c.payload, 1);
        EXPECT_EQ(packet.size(), c.length) << c.payload;
        EXPECT_EQ(EchoRequestLength(c.payload), c.length) << c.payload;
    }
}

TEST(EchoPacketTest, RequestLayoutIsLowByteFirstWithStampAndFill) {
    std::vector<uint8_t> packet;
    BuildEchoRequest(packet, 32, 0x1234);
    StampEchoRequest(packet, 1001, 0xA1B2C3D4);
    ASSERT_EQ(packet.size(), 40u);
    const std::vector<uint8_t> head(packet.begin(), packet.begin() + 12);
    const uint16_t sum = InternetChecksum([&] {
        auto copy = packet;
        copy[2] = copy[3] = 0;
        return copy;
    }().data(), packet.size());
    const std::vector<uint8_t> expected = {8, 0, static_cast<uint8_t>(sum), static_cast<uint8_t>(sum >> 8),
                                           0x34, 0x12, 0xE9, 0x03,  // 1001 = 0x03E9
                                           0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_EQ(head, expected);
    for (size_t i = 12; i < packet.size(); ++i)
        EXPECT_EQ(packet[i], 0xAA) << i;

    // A later stamp rewrites only checksum, sequence and stamp.
    StampEchoRequest(packet, 1002, 7);
    EXPECT_EQ(packet[6], 0xEA);
    EXPECT_EQ(packet[8], 7);
    EXPECT_EQ(packet[4], 0x34);
    EXPECT_EQ(packet[39], 0xAA);
    EXPECT_EQ(InternetChecksum(packet.data(), packet.size()), 0);
}

TEST(EchoPacketTest, ReaderUsesTheHeaderLengthAndNeedsTwelveIcmpBytes) {
    auto reply = Datagram(0, 0x1234, 1000, 6);  // a 24-byte header with options
    reply[24 + 8] = 0x78;
    reply[24 + 11] = 0x12;
    // A datagram socket hands over the same ICMP message without the IP header.
    const std::vector<uint8_t> message(reply.begin() + 24, reply.end());
    for (const auto& [kind, bytes, header] : {std::tuple(IcmpSocketKind::Raw, reply, size_t{24}),
                                              std::tuple(IcmpSocketKind::Datagram, message, size_t{0})}) {
        IcmpDatagram d;
        ASSERT_TRUE(ReadIcmpDatagram(bytes.data(), bytes.size(), kind, d)) << header;
        EXPECT_EQ(d.headerLength, header);
        EXPECT_EQ(d.type, 0);
        EXPECT_EQ(d.identifier, 0x1234);
        EXPECT_EQ(d.sequence, 1000);
        EXPECT_EQ(d.stamp, 0x12000078u);
    }

    IcmpDatagram d;
    const auto shortOne = Datagram(0, 1, 1, 5, 12);
    EXPECT_TRUE(ReadIcmpDatagram(shortOne.data(), 32, IcmpSocketKind::Raw, d));
    EXPECT_FALSE(ReadIcmpDatagram(shortOne.data(), 31, IcmpSocketKind::Raw, d));
    EXPECT_FALSE(ReadIcmpDatagram(shortOne.data(), 0, IcmpSocketKind::Raw, d));
    // The first byte of a bare ICMP message is its type, not a header length.
    EXPECT_TRUE(ReadIcmpDatagram(shortOne.data() + 20, 12, IcmpSocketKind::Datagram, d));
    EXPECT_FALSE(ReadIcmpDatagram(shortOne.data() + 20, 11, IcmpSocketKind::Datagram, d));
}

TEST(EchoPacketTest, OnlyTheTargetsAnswersEndTheWait) {
    const uint32_t target = Ip("10.1.0.2");
    const uint32_t other = Ip("10.1.0.3");
    const IcmpSocketKind raw = IcmpSocketKind::Raw;
    const IcmpSocketKind datagram = IcmpSocketKind::Datagram;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        IcmpReceipt receipt;
        DatagramVerdict verdict;
    } cases[] = {
        {"matching echo reply", Datagram(0, 77, 1005), Received(raw, target), DatagramVerdict::MatchingReply},
        {"same reply from another address", Datagram(0, 77, 1005), Received(raw, other), DatagramVerdict::Ignore},
        {"own request looped back", Datagram(8, 77, 1005), Received(raw, target), DatagramVerdict::Ignore},
        {"reply to another program", Datagram(0, 78, 1005), Received(raw, target), DatagramVerdict::Ignore},
        {"late reply to an earlier request", Datagram(0, 77, 1004), Received(raw, target), DatagramVerdict::Ignore},
        {"unreachable from the target", Datagram(3, 0, 0), Received(raw, target), DatagramVerdict::EndsWait},
        {"time exceeded from the target", Datagram(11, 0, 0), Received(raw, target), DatagramVerdict::EndsWait},
        {"too short for its header", Datagram(0, 77, 1005, 5, 11), Received(raw, target), DatagramVerdict::Ignore},
        // A datagram socket: the message alone; ICMP errors about our requests as error reports.
        {"datagram socket, matching reply", Message(0, 77, 1005), Received(datagram, target),
         DatagramVerdict::MatchingReply},
        {"datagram socket, reply of 12 bytes", Message(0, 77, 1005, 12), Received(datagram, target),
         DatagramVerdict::MatchingReply},
        {"datagram socket, reply of 11 bytes", Message(0, 77, 1005, 11), Received(datagram, target),
         DatagramVerdict::Ignore},
        {"datagram socket, late reply", Message(0, 77, 1004), Received(datagram, target), DatagramVerdict::Ignore},
        {"datagram socket, reply from another address", Message(0, 77, 1005), Received(datagram, other),
         DatagramVerdict::Ignore},
        {"unreachable reported by the target", Message(8, 77, 1005), ErrorReport(target, 3, target),
         DatagramVerdict::EndsWait},
        {"unreachable reported by a router", Message(8, 77, 1005), ErrorReport(other, 3, target),
         DatagramVerdict::Ignore},
        {"a local error names no sender", Message(8, 77, 1005), ErrorReport(0, 0, target), DatagramVerdict::Ignore},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeDatagram(c.bytes.data(), c.bytes.size(), c.receipt, target, 77, 1005), c.verdict) << c.what;
}
