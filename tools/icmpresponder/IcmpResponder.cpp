// icmpresponder: answers ICMP echo requests after a chosen delay, for tests and
// benchmarks that need a peer with a known response time. Run it inside a
// network namespace whose kernel echo is off (net.ipv4.icmp_echo_ignore_all=1).
//
//   icmpresponder [--delay MS] [--alternate MS] [--decoy-from ADDR] [--foreign-first]
//                 [--noise-from ADDR --noise-to ADDR --noise-every MS]
//                 [--lifetime S] [--ready FILE]
//
// --delay        answer each request MS after the kernel received it
// --alternate    answer every second request (the 2nd, 4th, ...) MS later still:
//                response times that vary by a known amount
// --decoy-from   at once send a copy of the answer from ADDR (another local address)
// --foreign-first at once send an answer carrying another identifier
// --noise-*      send an unsolicited echo reply from ADDR to ADDR every MS
// --lifetime     exit after S seconds (default 30), so nothing outlives a test
// --ready        create FILE once the socket listens
#include "icmp/EchoPacket.h"
#include "platform/IcmpSocket.h"
#include "platform/Net.h"

#include <sched.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {
struct Options {
    int64_t delayNs = 0;
    int64_t alternateNs = 0;
    uint32_t decoyFrom = 0;
    bool foreignFirst = false;
    uint32_t noiseFrom = 0;
    uint32_t noiseTo = 0;
    int64_t noiseEveryNs = 0;
    int64_t lifetimeNs = 30'000'000'000;
    std::string readyFile;
};

struct Answer {
    int64_t dueNs;
    uint32_t from;
    uint32_t to;
    std::vector<uint8_t> message;
};

[[noreturn]] void Fail(const std::string& text) {
    std::fprintf(stderr, "icmpresponder: %s\n", text.c_str());
    std::exit(2);
}

int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

uint32_t Address(const char* text) {
    uint32_t a = 0;
    if (!ParseIPv4(text, a))
        Fail(std::string("not an IPv4 address: ") + text);
    return a;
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
        if (arg == "--delay")
            o.delayNs = std::atoll(value()) * 1'000'000;
        else if (arg == "--alternate")
            o.alternateNs = std::atoll(value()) * 1'000'000;
        else if (arg == "--decoy-from")
            o.decoyFrom = Address(value());
        else if (arg == "--foreign-first")
            o.foreignFirst = true;
        else if (arg == "--noise-from")
            o.noiseFrom = Address(value());
        else if (arg == "--noise-to")
            o.noiseTo = Address(value());
        else if (arg == "--noise-every")
            o.noiseEveryNs = std::atoll(value()) * 1'000'000;
        else if (arg == "--lifetime")
            o.lifetimeNs = std::atoll(value()) * 1'000'000'000;
        else if (arg == "--ready")
            o.readyFile = value();
        else
            Fail("unknown option " + arg);
    }
    return o;
}

// Sockets bound to each local address we answer from, so every answer leaves
// from the address its request was sent to (or from the decoy address).
class Senders {
public:
    ~Senders() {
        for (const auto& [address, fd] : m_sockets)
            CloseSocket(fd);
    }
    void Send(uint32_t from, uint32_t to, const std::vector<uint8_t>& message) {
        auto it = m_sockets.find(from);
        if (it == m_sockets.end()) {
            const int fd = OpenRawIcmpSocket();
            if (fd < 0 || BindIPv4(fd, from) != 0)
                Fail("cannot send from " + IPv4ToText(from) + ": " + std::strerror(errno));
            it = m_sockets.emplace(from, fd).first;
        }
        if (SendDatagram(it->second, to, message.data(), message.size()) < 0)
            std::fprintf(stderr, "icmpresponder: send to %s: %s\n", IPv4ToText(to).c_str(), std::strerror(errno));
    }

private:
    std::map<uint32_t, int> m_sockets;
};

void Seal(std::vector<uint8_t>& message) {
    message[2] = message[3] = 0;
    const uint16_t sum = InternetChecksum(message.data(), message.size());
    message[2] = static_cast<uint8_t>(sum);
    message[3] = static_cast<uint8_t>(sum >> 8);
}
}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    // Where allowed, a real-time priority keeps a busy machine's scheduling
    // delay out of the known delay; without it the answers are merely later.
    const sched_param priority{sched_get_priority_min(SCHED_FIFO)};
    sched_setscheduler(0, SCHED_FIFO, &priority);
    const int fd = OpenRawIcmpSocket();
    if (fd < 0)
        Fail(std::string("cannot open a raw ICMP socket: ") + std::strerror(errno));
    if (SetIcmpTypeFilter(fd, ~(1u << kIcmpEchoRequest)) != 0 || EnableReceiveStamps(fd) != 0)
        Fail(std::string("cannot set socket options: ") + std::strerror(errno));
    if (!o.readyFile.empty())
        std::ofstream(o.readyFile) << "ready\n";

    Senders senders;
    std::deque<Answer> pending;  // in due order
    uint64_t answered = 0;
    std::vector<uint8_t> buffer(70000);
    const int64_t endNs = NowNs() + o.lifetimeNs;
    int64_t nextNoiseNs = o.noiseEveryNs > 0 ? NowNs() : -1;
    uint16_t noiseSequence = 0;

    for (;;) {
        const int64_t now = NowNs();
        if (now >= endNs)
            break;
        while (!pending.empty() && pending.front().dueNs <= now) {
            senders.Send(pending.front().from, pending.front().to, pending.front().message);
            pending.pop_front();
        }
        if (nextNoiseNs >= 0 && nextNoiseNs <= now) {
            std::vector<uint8_t> noise;
            BuildEchoRequest(noise, 32, 0x5A5A);
            noise[0] = kIcmpEchoReply;
            StampEchoRequest(noise, noiseSequence++, 0);
            noise[0] = kIcmpEchoReply;
            Seal(noise);
            senders.Send(o.noiseFrom, o.noiseTo, noise);
            nextNoiseNs += o.noiseEveryNs;
        }
        int64_t wakeNs = endNs;
        if (!pending.empty())
            wakeNs = std::min(wakeNs, pending.front().dueNs);
        if (nextNoiseNs >= 0)
            wakeNs = std::min(wakeNs, nextNoiseNs);
        if (WaitReadable(fd, (wakeNs - now) / 1000) <= 0)
            continue;

        uint32_t source = 0;
        timespec arrival{};
        const long n = ReceiveDatagramStamped(fd, buffer.data(), buffer.size(), source, arrival);
        IcmpDatagram request;
        if (n < 0 || !ReadIcmpDatagram(buffer.data(), static_cast<size_t>(n), IcmpSocketKind::Raw, request) ||
            request.type != kIcmpEchoRequest || request.headerLength < 20)
            continue;
        uint32_t destination = 0;
        std::memcpy(&destination, buffer.data() + 16, 4);
        std::vector<uint8_t> answer(buffer.begin() + static_cast<long>(request.headerLength), buffer.begin() + n);
        answer[0] = kIcmpEchoReply;
        answer[1] = 0;
        Seal(answer);
        if (o.decoyFrom != 0)
            senders.Send(o.decoyFrom, source, answer);
        if (o.foreignFirst) {
            std::vector<uint8_t> foreign = answer;
            foreign[4] ^= 0xFF;
            Seal(foreign);
            senders.Send(destination, source, foreign);
        }
        const int64_t arrivedNs =
            arrival.tv_sec != 0 ? int64_t{arrival.tv_sec} * 1'000'000'000 + arrival.tv_nsec : NowNs();
        const int64_t dueNs = arrivedNs + o.delayNs + (answered++ % 2 == 1 ? o.alternateNs : 0);
        const auto at = std::upper_bound(pending.begin(), pending.end(), dueNs,
                                         [](int64_t due, const Answer& a) { return due < a.dueNs; });
        pending.insert(at, {dueNs, destination, source, std::move(answer)});
    }
    CloseSocket(fd);
    return 0;
}
