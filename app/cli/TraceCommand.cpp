// rarizu trace: the trace window's run without a window. The plain output is
// the window's clipboard text, line by line as the hops are measured.
#include "app/cli/CliSupport.h"
#include "config/IConfig.h"
#include "icmp/EchoPacket.h"
#include "icmp/ICMPPingRaw.h"
#include "icmp/RouteTrace.h"
#include "icmp/SocketLayer.h"
#include "icmp/TraceReport.h"
#include "platform/FileSystem.h"
#include "util/IntParse.h"
#include "util/StringUtils.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
// The trace settings of KordaxVuraza.cfg when it is there (read only); a key
// it lacks keeps the value the shipped file has.
TraceSettings LoadTraceDefaults() {
    TraceSettings t;
    const CliSettings settings;
    auto read = [&](const char* key, int32_t& value) { settings.Read(key, value); };
    int32_t resolveNames = t.ResolveNames ? 1 : 0;
    int32_t skipFirstHop = t.SkipFirstHop ? 1 : 0;
    read("TraceNumberOfBytesInPing", t.PayloadSize);
    read("TraceTimeOutPing", t.TimeOut);
    read("TraceMaxHops", t.MaxHops);
    read("TraceNumberOfPings", t.Pings);
    read("TraceResolveNames", resolveNames);
    read("TraceDontResolveFirstHop", skipFirstHop);
    t.ResolveNames = resolveNames != 0;
    t.SkipFirstHop = skipFirstHop == 1;
    return t;
}

std::string JsonNumberOrNull(int32_t value) {
    return value == -1 ? "null" : std::to_string(value);
}

// One hop as JSON: null where the window shows "*".
std::string JsonLine(const ICMPTraceStatistics& hop, const std::string& nameCell) {
    return "{\"ttl\":" + std::to_string(hop.Ttl) + ",\"min\":" + JsonNumberOrNull(hop.Min) +
           ",\"max\":" + JsonNumberOrNull(hop.Max) + ",\"avg\":" + JsonNumberOrNull(hop.Avg) +
           ",\"range\":" + std::to_string(hop.Max - hop.Min) + ",\"loss_percent\":" +
           std::to_string(hop.LossPercent) + ",\"ip\":" + (hop.IpText.empty() ? "null" : JsonString(hop.IpText)) +
           ",\"name\":" + JsonString(nameCell) + ",\"reached\":" + (hop.Reached ? "true" : "false") + "}";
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
    void LetMessagesThrough() override {}

private:
    const TraceSettings& m_settings;
    bool m_bJson;
    ICMPTraceStatistics m_hop;
    TraceRowText m_row;
};
}  // namespace

// Exit status 0 when the target answered, 1 when it did not within the hop
// limit (or the engine failed), 2 for a wrong command line or a host that
// does not resolve.
int RunTrace(const std::vector<std::string>& args) {
    TraceSettings settings = LoadTraceDefaults();
    ArgScanner scanner(args);
    const bool json = scanner.Flag("--json");
    if (scanner.Flag("--no-resolve"))
        settings.ResolveNames = false;
    if (scanner.Flag("--skip-first"))
        settings.SkipFirstHop = true;
    scanner.IntOption("--max-hops", settings.MaxHops, 1, 255);
    scanner.IntOption("--count", settings.Pings, 1, 65536);
    scanner.IntOption("--size", settings.PayloadSize, 0, kMaxEchoPayload);
    scanner.IntOption("--timeout", settings.TimeOut, 1, 3'600'000);
    const std::vector<std::string> hosts = scanner.Operands();
    if (hosts.size() != 1)
        throw UsageError("trace needs exactly one HOST");

    StartUpSockets(2, 1);
    const std::string target = ResolveHostAddress(hosts.front());
    if (target.empty()) {
        std::fprintf(stderr, "%s\n", TraceUnresolvedMessage(hosts.front()).c_str());
        return 2;
    }
    ICMPPingRaw engine;
    if (!json) {
        PrintLine(StringUtils::Trim(TraceRouteText(target, settings)));
        PrintLine(kTraceTextHeader);
    }
    PrintedTrace view(settings, json);
    const bool reached = RunRouteTrace(engine, target, settings, view);
    if (!json)
        PrintLine(TraceTextLine(TraceFinalRow(false)));
    CleanUpSockets();
    return reached ? 0 : 1;
}
