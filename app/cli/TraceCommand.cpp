// rarizu trace: the trace window's run without a window. The plain output is
// the window's clipboard text, line by line as the hops are measured; with
// --cycles, the repeating trace's per-hop report once the cycles are done.
#include "app/cli/CliSupport.h"
#include "config/IConfig.h"
#include "icmp/EchoPacket.h"
#include "icmp/HostNames.h"
#include "icmp/ICMPPingRaw.h"
#include "icmp/RouteTrace.h"
#include "icmp/TraceReport.h"
#include "platform/FileSystem.h"
#include "platform/Net.h"
#include "util/IntParse.h"
#include "util/StringUtils.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
// The trace settings of KordaxVuraza.cfg when it is there (read only); a key
// it lacks keeps the value the shipped file has.
TraceSettings LoadTraceDefaults() {
    return ReadTraceSettings<TraceSettings>(CliSettings(), TraceParts::RunOnly);
}

// One hop as JSON: null where the window shows "*".
std::string JsonLine(const ICMPTraceStatistics& hop, const std::string& nameCell) {
    return "{\"ttl\":" + std::to_string(hop.Ttl) + ",\"min\":" + JsonNumberOrNull(hop.Min) +
           ",\"max\":" + JsonNumberOrNull(hop.Max) + ",\"avg\":" + JsonNumberOrNull(hop.Avg) +
           ",\"range\":" + std::to_string(hop.Max - hop.Min) + ",\"loss_percent\":" + std::to_string(hop.LossPercent) +
           ",\"ip\":" + (hop.IpText.empty() ? "null" : JsonString(hop.IpText)) + ",\"name\":" + JsonString(nameCell) +
           ",\"reached\":" + (hop.Reached ? "true" : "false") + "}";
}

void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Prints each hop once its name cell is final.
class PrintedTrace : public ITraceView {
public:
    PrintedTrace(const TraceSettings& settings, bool json) : m_settings(settings), m_bJson(json) {}

    void ShowHop(const ICMPTraceStatistics& hop) override {
        m_hop = hop;
        m_row = TraceRowOf(hop, m_settings);
    }
    void ShowName(const std::string& nameCell) override { m_row[kTraceName] = nameCell; }
    void HopFinished() override { PrintLine(m_bJson ? JsonLine(m_hop, m_row[kTraceName]) : TraceTextLine(m_row)); }
    bool CancelRequested() override { return false; }

private:
    const TraceSettings& m_settings;
    bool m_bJson;
    ICMPTraceStatistics m_hop;
    TraceRowText m_row;
};
std::string JsonAddress(uint32_t address) {
    return address == 0 ? "null" : JsonString(IPv4ToText(address));
}

// One hop's requests of one cycle: the address a single trace would show for
// them (the last responder), and each request's time, null when lost.
std::string JsonCycleLine(int32_t cycle, const RepeatedHop& hop) {
    const std::vector<TraceSample>& samples = hop.Cycles.back();
    uint32_t from = 0;
    std::vector<std::string> times;
    for (const TraceSample& sample : samples) {
        if (sample.From != 0)
            from = sample.From;
        times.push_back(JsonNumberOrNull(sample.Ms));
    }
    return JsonObject()
        .Add("cycle", std::to_string(cycle))
        .Add("hop", std::to_string(hop.Ttl))
        .Add("ip", JsonAddress(from))
        .Add("samples", std::string("[").append(JsonList(times)).append("]"))
        .Text();
}

// One hop over every cycle.
std::string JsonSummaryLine(const RepeatedHop& hop) {
    const RunningStats& s = hop.Stats;
    std::vector<std::string> others;
    for (const uint32_t address : hop.OtherIps)
        others.push_back(JsonAddress(address));
    const std::vector<TraceSample>& latest = hop.Cycles.back();
    std::string otherList = "[";
    otherList += JsonList(others);
    otherList += ']';
    return JsonObject()
        .Add("hop", std::to_string(hop.Ttl))
        .Add("ip", JsonAddress(hop.Ip))
        .Add("other_ips", otherList)
        .Add("name", JsonString(hop.Name))
        .Add("sent", std::to_string(s.count()))
        .Add("lost", std::to_string(s.lost()))
        .Add("loss_percent", TraceDecimal(s.lossPercent()))
        .Add("last", JsonNumberOrNull(latest.empty() ? -1 : latest.back().Ms))
        .Add("min", JsonNumberOrNull(s.min()))
        .Add("avg", JsonNumberOrNull(s.avg()))
        .Add("max", JsonNumberOrNull(s.max()))
        .Add("jitter", TraceDecimal(s.jitter(), 2))
        .Add("reached", hop.Reached ? "true" : "false")
        .Text();
}

// A repeating trace: with --json a line per hop per cycle as it is measured;
// the report comes at the end.
class PrintedCycles : public IRepeatTraceView {
public:
    explicit PrintedCycles(bool json) : m_bJson(json) {}

    void ShowHop(const ICMPTraceStatistics&) override {}
    void ShowName(const std::string&) override {}
    void ShowCycle(int32_t cycle) override { m_nCycle = cycle; }
    void ShowHopStats(const RepeatedHop& hop) override {
        if (m_bJson)
            PrintLine(JsonCycleLine(m_nCycle, hop));
    }
    bool CancelRequested() override { return false; }

private:
    bool m_bJson;
    int32_t m_nCycle = 0;
};
}  // namespace

// Exit status 0 when the target answered, 1 when it did not within the hop
// limit (or the engine failed), 2 for a wrong command line or a host that
// does not resolve.
int RunTrace(const std::vector<std::string>& args) {
    TraceSettings settings = LoadTraceDefaults();
    ArgScanner scanner(args);
    const bool json = scanner.Flag("--json");
    int32_t cycles = 0;
    const bool repeat = scanner.IntOption("--cycles", cycles, 1, 1'000'000);
    if (scanner.Flag("--no-resolve"))
        settings.ResolveNames = false;
    if (scanner.Flag("--skip-first"))
        settings.SkipFirstHop = true;
    scanner.IntOption("--max-hops", settings.MaxHops, 1, 255);
    scanner.IntOption("--count", settings.Pings, 1, 65536);
    scanner.IntOption("--size", settings.PayloadSize, 0, kMaxEchoPayload);
    scanner.IntOption("--timeout", settings.TimeOut, 1, 3'600'000);
    if (scanner.IntOption("--interval", settings.RepeatIntervalMs, kMinTraceRepeatIntervalMs, 3'600'000) && !repeat)
        throw UsageError("--interval wants --cycles: it paces a repeating trace");
    const std::vector<std::string> hosts = scanner.Operands();
    if (hosts.size() != 1)
        throw UsageError("trace needs exactly one HOST");

    const std::string target = ResolveHostAddress(hosts.front());
    if (target.empty()) {
        std::fprintf(stderr, "%s\n", TraceUnresolvedMessage(hosts.front()).c_str());
        return 2;
    }
    ICMPPingRaw engine;
    if (repeat) {
        const std::string routeText = TraceRouteText(target, settings);
        if (!json)
            PrintLine(StringUtils::Trim(routeText));
        PrintedCycles view(json);
        const RepeatedTrace trace = RunRepeatedTrace(engine, target, settings, cycles, view);
        if (json) {
            for (const RepeatedHop& hop : trace.Hops)
                PrintLine(JsonSummaryLine(hop));
        } else {
            const std::vector<std::string> report = TraceRepeatReport(routeText, trace.Cycles, trace.Hops);
            for (size_t i = 1; i < report.size(); ++i)
                PrintLine(report[i]);
        }
        return trace.Reached ? 0 : 1;
    }
    if (!json) {
        PrintLine(StringUtils::Trim(TraceRouteText(target, settings)));
        PrintLine(kTraceTextHeader);
    }
    PrintedTrace view(settings, json);
    const bool reached = RunRouteTrace(engine, target, settings, view);
    if (!json)
        PrintLine(TraceTextLine(TraceFinalRow(false)));
    return reached ? 0 : 1;
}
