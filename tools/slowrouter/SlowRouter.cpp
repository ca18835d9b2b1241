// slowrouter: a router's time-exceeded messages, late, for tests of the route
// trace. The kernel here has no queueing disciplines to delay traffic, so it
// runs in the client's namespace instead: it sees each echo request leaving
// an interface and, for those whose time-to-live runs out at the router,
// sends the client that router's time-exceeded message after a chosen delay.
// Silence the real router's own messages (an nft rule in its namespace).
//
//   slowrouter --interface NAME --ttl N --from ADDR [--delay MS]
//              [--lifetime S] [--ready FILE]
//
// --interface  the client's interface the requests leave by
// --ttl        answer the requests sent with this time-to-live
// --from       the router's address, the sender of the answers
// --delay      answer MS after the request left (default 0)
// --lifetime   exit after S seconds (default 30), so nothing outlives a test
// --ready      create FILE once the sockets are open
#include "icmp/EchoPacket.h"
#include "platform/IcmpSocket.h"
#include "platform/Net.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr uint8_t kTimeExceeded = 11;
constexpr uint8_t kProtocolIcmp = 1;
// What a router quotes at most: its whole message fits the 576 bytes every host takes.
constexpr size_t kMaxMessage = 576;

struct Options {
    std::string interface;
    int ttl = 0;
    uint32_t from = 0;
    int64_t delayNs = 0;
    int64_t lifetimeNs = 30'000'000'000;
    std::string readyFile;
};

struct Answer {
    int64_t dueNs;
    uint32_t to;
    std::vector<uint8_t> datagram;  // IP header included
};

[[noreturn]] void Fail(const std::string& text) {
    std::fprintf(stderr, "slowrouter: %s\n", text.c_str());
    std::exit(2);
}

int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                Fail(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--interface")
            o.interface = value();
        else if (arg == "--ttl")
            o.ttl = std::atoi(value());
        else if (arg == "--from") {
            const char* text = value();
            if (!ParseIPv4(text, o.from))
                Fail(std::string("not an IPv4 address: ") + text);
        } else if (arg == "--delay")
            o.delayNs = std::atoll(value()) * 1'000'000;
        else if (arg == "--lifetime")
            o.lifetimeNs = std::atoll(value()) * 1'000'000'000;
        else if (arg == "--ready")
            o.readyFile = value();
        else
            Fail("unknown option " + arg);
    }
    if (o.interface.empty() || o.ttl < 1 || o.ttl > 255 || o.from == 0)
        Fail("needs --interface, --ttl (1 to 255) and --from");
    return o;
}

void PutChecksum(uint8_t* field, const uint8_t* data, size_t size) {
    field[0] = field[1] = 0;
    const uint16_t sum = InternetChecksum(data, size);
    field[0] = static_cast<uint8_t>(sum);
    field[1] = static_cast<uint8_t>(sum >> 8);
}

// The router's message about `request` (an IPv4 datagram as it left the
// client): its own IP header, the ICMP header, then the request quoted as
// it reached the router, with one hop of time left.
std::vector<uint8_t> TimeExceeded(const uint8_t* request, size_t size, size_t header, uint32_t from) {
    std::vector<uint8_t> quote(request, request + std::min(size, kMaxMessage - 28));
    quote[8] = 1;
    PutChecksum(&quote[10], quote.data(), header);

    std::vector<uint8_t> d(28, 0);
    d[0] = 0x45;
    d[8] = 64;
    d[9] = kProtocolIcmp;
    std::memcpy(&d[12], &from, 4);
    std::memcpy(&d[16], request + 12, 4);  // back to the request's sender
    d[20] = kTimeExceeded;
    d.insert(d.end(), quote.begin(), quote.end());
    const uint16_t total = htons(static_cast<uint16_t>(d.size()));
    std::memcpy(&d[2], &total, 2);
    PutChecksum(&d[10], d.data(), 20);
    PutChecksum(&d[22], d.data() + 20, d.size() - 20);
    return d;
}

// Every frame through the interface without its link header; only a socket
// of all protocols is shown the outgoing ones.
int OpenOutgoingTap(const std::string& interface) {
    const int fd = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_ALL));
    if (fd < 0)
        Fail(std::string("cannot open a packet socket: ") + std::strerror(errno));
    sockaddr_ll at{};
    at.sll_family = AF_PACKET;
    at.sll_protocol = htons(ETH_P_ALL);
    at.sll_ifindex = static_cast<int>(if_nametoindex(interface.c_str()));
    if (at.sll_ifindex == 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
        Fail("cannot watch " + interface + ": " + std::strerror(errno));
    return fd;
}
}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    // As the echo responder: where allowed, scheduling delay stays out of the chosen delay.
    const sched_param priority{sched_get_priority_min(SCHED_FIFO)};
    sched_setscheduler(0, SCHED_FIFO, &priority);
    const int tap = OpenOutgoingTap(o.interface);
    // IPPROTO_RAW: the header is ours, so the message comes from the router's address.
    const int sender = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_RAW);
    if (sender < 0)
        Fail(std::string("cannot open a raw IP socket: ") + std::strerror(errno));
    if (!o.readyFile.empty())
        std::ofstream(o.readyFile) << "ready\n";

    std::deque<Answer> pending;  // the delay is fixed, so sending order is due order
    std::vector<uint8_t> buffer(70000);
    const int64_t endNs = NowNs() + o.lifetimeNs;
    for (;;) {
        const int64_t now = NowNs();
        if (now >= endNs)
            break;
        while (!pending.empty() && pending.front().dueNs <= now) {
            const Answer& a = pending.front();
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = a.to;
            if (::sendto(sender, a.datagram.data(), a.datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                         sizeof to) < 0)
                std::fprintf(stderr, "slowrouter: send: %s\n", std::strerror(errno));
            pending.pop_front();
        }
        const int64_t wakeNs = pending.empty() ? endNs : std::min(endNs, pending.front().dueNs);
        if (WaitReadable(tap, (wakeNs - now) / 1000) <= 0)
            continue;

        sockaddr_ll at{};
        socklen_t atSize = sizeof at;
        const long n = ::recvfrom(tap, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&at), &atSize);
        if (n < 20 || at.sll_pkttype != PACKET_OUTGOING || at.sll_protocol != htons(ETH_P_IP))
            continue;
        const uint8_t* ip = buffer.data();
        const size_t header = static_cast<size_t>(ip[0] & 0x0F) * 4;
        if ((ip[0] >> 4) != 4 || header < 20 || static_cast<size_t>(n) < header + 8 || ip[9] != kProtocolIcmp ||
            ip[8] != o.ttl || ip[header] != kIcmpEchoRequest)
            continue;
        uint32_t client = 0;
        std::memcpy(&client, ip + 12, 4);
        pending.push_back({NowNs() + o.delayNs, client, TimeExceeded(ip, static_cast<size_t>(n), header, o.from)});
    }
    ::close(sender);
    ::close(tap);
    return 0;
}
