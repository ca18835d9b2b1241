// RTT accuracy: measures a host with a known response time (the echo
// responder's delay) with both engines and prints measured minus true delay,
// on the kind of ICMP socket the system gives (datagram or raw).
//
//   bench_icmp_rtt HOST DELAY_MS [COUNT]
//
// Run it where HOST answers after DELAY_MS; bench/icmp_rtt_accuracy.sh sets
// that up in a network namespace.
#include "icmp/ConcurrentPing.h"
#include "icmp/ICMPPingRaw.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
void Report(const char* engine, const std::vector<int32_t>& results, int32_t delay) {
    int64_t sum = 0;
    int32_t worst = 0;
    int32_t lost = 0;
    for (const int32_t ms : results) {
        if (ms < 0) {
            ++lost;
            continue;
        }
        sum += ms - delay;
        worst = std::max(worst, std::abs(ms - delay));
    }
    const size_t answered = results.size() - static_cast<size_t>(lost);
    std::printf("%-16s %zu pings, %d lost, error mean %.2f ms, max %d ms (whole ms, truncated)\n", engine,
                results.size(), lost, answered ? static_cast<double>(sum) / static_cast<double>(answered) : 0.0, worst);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s HOST DELAY_MS [COUNT]\n", argv[0]);
        return 2;
    }
    const std::string host = argv[1];
    const int32_t delay = std::atoi(argv[2]);
    const int32_t count = argc > 3 ? std::atoi(argv[3]) : 100;
    uint32_t address = 0;
    if (!ParseIPv4(host, address)) {
        std::fprintf(stderr, "not an IPv4 address: %s\n", host.c_str());
        return 2;
    }
    try {
        ICMPPingRaw ping;
        // The system decides the kind: icmp_rtt_accuracy.sh runs this once on each.
        std::printf("%s sockets\n", ping.SocketKind() == IcmpSocketKind::Datagram ? "datagram" : "raw");
        std::vector<int32_t> series;
        ping.ResetSocket();
        for (int32_t i = 0; i < count; ++i)
            series.push_back(ping.PingOnce(host, 32, 1000, 1000 + i));
        Report("ICMPPingRaw", series, delay);

        ConcurrentPing concurrent;
        concurrent.Run({address}, count, 32, 1000);
        Report("ConcurrentPing", concurrent.Results().front(), delay);
    } catch (const KordaxError& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
