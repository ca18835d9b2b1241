// rarizu ping: every host's series in flight together, one line per host.
#include "app/cli/CliSupport.h"
#include "icmp/ConcurrentPing.h"
#include "icmp/EchoPacket.h"
#include "icmp/HostNames.h"
#include "platform/Net.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
// Builds the human-readable line. For example, Count 4, Received 3, Lost 1 and LossPercent 25 give
// "4 sent, 3 received, 1 lost (25 %)". When AllLost is set, min, max and avg are left out and the
// line says "no answer".
std::string TextLine(const std::string& label, const ICMPPingStatistics& s) {
    const std::string counts = std::to_string(s.Count) + " sent, " + std::to_string(s.Received) + " received, " +
                               std::to_string(s.Lost) + " lost (" + std::to_string(s.LossPercent) + " %)";
    if (s.AllLost)
        return label + ": no answer, " + counts;
    return label + ": min " + std::to_string(s.Min) + " ms, max " + std::to_string(s.Max) + " ms, avg " +
           std::to_string(s.Avg) + " ms, " + counts;
}

// Each field is appended as ,"key":number after the host member. all_lost goes through the int32
// field as well, so it is printed as a number (0 or 1), not as true or false.
std::string JsonLine(const std::string& host, const ICMPPingStatistics& s) {
    auto field = [](const char* key, int32_t value) {
        return std::string(",\"") + key + "\":" + std::to_string(value);
    };
    return "{\"host\":" + JsonString(host) + field("min", s.Min) + field("max", s.Max) + field("avg", s.Avg) +
           field("count", s.Count) + field("received", s.Received) + field("lost", s.Lost) +
           field("loss_percent", s.LossPercent) + field("all_lost", s.AllLost) + "}";
}
}  // namespace

// A host that does not resolve is reported on standard error and left out of
// the output; the others are still measured. Exit status 0 only when every
// host was resolved and answered at least one request (Received > 0).
int RunPing(const std::vector<std::string>& args) {
    // The defaults are loaded first, and each --count, --size and --timeout overwrites its field
    // in place only when given, within the ranges passed to IntOption.
    CliDefaults defaults = LoadCliDefaults();
    ArgScanner scanner(args);
    const bool json = scanner.Flag("--json");
    scanner.IntOption("--count", defaults.ping.Count, 1, kMaxPingCount);
    scanner.IntOption("--size", defaults.ping.PayloadBytes, 0, kMaxEchoPayload);
    scanner.IntOption("--timeout", defaults.ping.TimeOutMs, 1, 3'600'000);
    const std::vector<std::string> hosts = scanner.Operands();
    if (hosts.empty())
        throw UsageError("ping needs at least one HOST");

    // These three vectors grow together, one entry per resolved host. The output loop reads
    // statistics[k] against resolved[k] and hosts[measured[k]].
    std::vector<std::string> resolved;
    std::vector<uint32_t> addresses;
    std::vector<size_t> measured;  // indices into hosts of the resolved ones
    bool allAnswered = true;
    for (size_t i = 0; i < hosts.size(); ++i) {
        const std::string text = ResolveHostAddress(hosts[i]);
        uint32_t address = 0;
        // An empty resolution or text that is not IPv4 counts as unresolved. The host is reported
        // and skipped, and the exit status becomes 1, while the other hosts are still measured.
        if (text.empty() || !ParseIPv4(text, address)) {
            std::fprintf(stderr, "Unable to resolve host: %s !\n", hosts[i].c_str());
            allAnswered = false;
            continue;
        }
        resolved.push_back(text);
        addresses.push_back(address);
        measured.push_back(i);
    }

    std::vector<ICMPPingStatistics> statistics;
    // The engine is only built when at least one host resolved. Otherwise statistics stays empty
    // and only the error lines were printed.
    if (!addresses.empty()) {
        ConcurrentPing engine;
        statistics = engine.Run(addresses, defaults.ping.Count, defaults.ping.PayloadBytes, defaults.ping.TimeOutMs);
    }
    for (size_t k = 0; k < statistics.size(); ++k) {
        const std::string& host = hosts[measured[k]];
        const ICMPPingStatistics& s = statistics[k];
        const std::string label = host == resolved[k] ? host : host + " (" + resolved[k] + ")";
        std::printf("%s\n", (json ? JsonLine(host, s) : TextLine(label, s)).c_str());
        // A resolved host with no reply at all also makes the status 1.
        if (s.Received == 0)
            allAnswered = false;
    }
    // Flushes so that every line is out before main returns the status.
    std::fflush(stdout);
    return allAnswered ? 0 : 1;
}
