// rarizu history: what the window measured of every server, read from the
// history files it writes, as figures per server or as every sample.
#include "app/cli/CliSupport.h"
#include "history/HistoryFile.h"
#include "history/HistoryScan.h"
#include "history/HistoryStats.h"
#include "history/HistoryText.h"
#include "platform/AppDir.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "serverlists/ListFileCodec.h"
#include "serverlists/ServerHistory.h"
#include "serverlists/ServerLists.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <unordered_set>

namespace {
// Formats a figure with exactly one digit after the decimal point, as loss_percent and jitter_ms
// are printed. For example, 12.34 gives "12.3" and 7 gives "7.0".
std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// One server's figures, gathered sample by sample.
struct ServerFigures {
    RunningStats stats;
    // firstMs starts at the largest int64 and lastMs at the smallest, so the first Add sets both
    // to that sample's time. A ServerFigures is only created when a sample arrives, so every
    // printed one has had at least one Add.
    int64_t firstMs = std::numeric_limits<int64_t>::max();
    int64_t lastMs = std::numeric_limits<int64_t>::min();

    // Samples may come in any order: min and max keep the span from the earliest to the latest
    // time seen, while CountSample folds the sample into the running figures.
    void Add(const HistorySample& s) {
        CountSample(stats, s);
        firstMs = std::min(firstMs, s.timeMs);
        lastMs = std::max(lastMs, s.timeMs);
    }
};

// answered is derived as measured minus lost. For example, 10 samples with 2 lost give measured 10
// and answered 8. min, avg and max go through JsonNumberOrNull, loss and jitter through Decimal,
// and first and last are the span kept by ServerFigures.Add.
std::string FiguresJson(const std::string& list, const std::string& server, const ServerFigures& figures) {
    const RunningStats& stats = figures.stats;
    return JsonObject()
        .Add("list", JsonString(list))
        .Add("server", JsonString(server))
        .Add("measured", std::to_string(stats.count()))
        .Add("answered", std::to_string(stats.count() - stats.lost()))
        .Add("min", JsonNumberOrNull(stats.min()))
        .Add("avg", JsonNumberOrNull(stats.avg()))
        .Add("max", JsonNumberOrNull(stats.max()))
        .Add("loss_percent", Decimal(stats.lossPercent()))
        .Add("jitter_ms", Decimal(stats.jitter()))
        .Add("first", JsonString(HistoryTimeText(figures.firstMs)))
        .Add("last", JsonString(HistoryTimeText(figures.lastMs)))
        .Text();
}

// The names of the lists in the program's list file, where it reads: a long
// name's history file does not tell its list.
std::vector<std::string> ListNamesOfListFile() {
    // A list file that does not exist, cannot be read or throws a KordaxError yields an empty
    // vector. The command then goes on with ListsInFolder given no names, instead of failing.
    std::string text;
    try {
        if (!TryReadTextFile(ServerLists::FilePath(), text))
            return {};
    } catch (const KordaxError&) {
        return {};
    }
    std::vector<std::string> names;
    for (const ListFileCodec::ListRecord& list : ListFileCodec::Decode(text).lists)
        names.emplace_back(list.name);
    return names;
}

std::string SampleJson(const std::string& list, const std::string& server, const HistorySample& s) {
    // A part equal to HistorySample::kNone becomes JSON null; any other value is written as its
    // decimal integer.
    auto part = [](int32_t value) {
        return value == HistorySample::kNone ? std::string("null") : std::to_string(value);
    };
    // query_ms is null for any negative value, and query_lost is true only for kQueryLost. A lost
    // query therefore shows as null with true, and another negative value as null with false.
    return JsonObject()
        .Add("list", JsonString(list))
        .Add("server", JsonString(server))
        .Add("time", JsonString(HistoryTimeText(s.timeMs)))
        .Add("time_ms", std::to_string(s.timeMs))
        .Add("icmp_loss_percent", part(s.icmpLoss))
        .Add("icmp_min_ms", part(s.icmpMin))
        .Add("icmp_avg_ms", part(s.icmpAvg))
        .Add("icmp_max_ms", part(s.icmpMax))
        .Add("query_ms", s.queryMs >= 0 ? std::to_string(s.queryMs) : std::string("null"))
        .Add("query_lost", s.queryMs == HistorySample::kQueryLost ? "true" : "false")
        .Add("players", part(s.players))
        .Add("max_players", part(s.maxPlayers))
        .Text();
}
}  // namespace

// Parses the options, picks the lists and the time bound, then scans each list's history file
// once. Depending on --samples and --json it prints every sample or one line of figures per
// server. The exit status comes from which servers produced output.
int RunHistory(const std::vector<std::string>& args) {
    ArgScanner scan(args);
    const bool json = scan.Flag("--json");
    const bool samples = scan.Flag("--samples");
    const bool all = scan.Flag("--all");
    // Without --minutes the window is the last 60 minutes; IntOption accepts 1 to 1000000.
    int32_t minutes = 60;
    // someMinutes records whether --minutes was given, so that it can be refused together with
    // --all even when its value equals the default.
    const bool someMinutes = scan.IntOption("--minutes", minutes, 1, 1000000);
    std::string onlyList;
    const bool oneList = scan.TextOption("--list", onlyList);
    const std::vector<std::string> servers = scan.Operands();
    if (all && someMinutes)
        throw UsageError("history takes --minutes or --all, not both");

    const std::string folder = GetHistoryDir();
    // With --list only that name is scanned, without checking that a history file exists for it.
    // Otherwise the lists come from the history folder, helped by the list file's names.
    const std::vector<std::string> lists =
        oneList ? std::vector<std::string>{onlyList} : ServerHistory::ListsInFolder(folder, ListNamesOfListFile());
    const int64_t nowMs = WallNowMs();
    // The widening to int64 comes before the multiplication: 1000000 minutes times 60000 is 6e10,
    // beyond int32. For example, nowMs 1000000000 and 60 minutes give sinceMs 996400000. --all
    // uses the smallest int64, so no sample lies before the bound.
    const int64_t sinceMs = all ? std::numeric_limits<int64_t>::min() : nowMs - int64_t(minutes) * 60000;

    // The CSV header goes out once, before any list, and only for CSV sample output; JSON and
    // figure output have no header.
    if (samples && !json)
        std::printf("list,server,%s\r\n", HistoryCsvHeader().c_str());
    // Each file is read a frame at a time: what is kept is a line's text, or a server's running figures.
    const std::unordered_set<std::string> named(servers.begin(), servers.end());
    // Each server that produced at least one output line, across all lists; it drives the "no
    // history" messages and the exit status.
    std::unordered_set<std::string> found;
    for (const std::string& list : lists) {
        // The list's name as a CSV field: quoted, as a name may hold a comma.
        std::string quoted = "\"";
        // Doubling each quote keeps the field one CSV value. For example, a name a"b,c becomes
        // "a""b,c".
        for (const char c : PlainText(list))
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += '"';
        // std::less<> lets find take the callback's string_view without building a std::string; a
        // std::string is built only for a new server. The map is per list, so the same server in
        // two lists gets two lines.
        std::map<std::string, ServerFigures, std::less<>> figures;
        // The callback runs once for each sample the scan yields from this list's file, with the
        // server's name and the sample.
        ScanHistoryFile(folder + HistoryFileName(list), sinceMs, [&](std::string_view server, const HistorySample& s) {
            if (!named.empty() && !named.count(std::string(server)))
                return;
            // In figures mode nothing is printed during the scan; the server's entry is created on
            // its first sample and updated on every later one.
            if (!samples) {
                auto it = figures.find(server);
                if (it == figures.end())
                    it = figures.emplace(std::string(server), ServerFigures()).first;
                it->second.Add(s);
                return;
            }
            // In samples mode each line is printed as soon as it is read, so output follows the
            // file's order and memory does not grow with the file.
            found.emplace(server);
            if (json)
                std::printf("%s\n", SampleJson(list, std::string(server), s).c_str());
            else
                // The chart's CSV line, after the list and the server.
                std::printf("%s,%s,%s\n", quoted.c_str(), PlainText(std::string(server)).c_str(),
                            HistoryCsvLine(s).c_str());
        });
        // Figures are printed after the whole file is scanned, in the map's order, which is sorted
        // by server name.
        for (const auto& [server, f] : figures) {
            found.insert(server);
            if (json)
                std::printf("%s\n", FiguresJson(list, server, f).c_str());
            else
                std::printf("%-20s %-21s %s\n", PlainText(list).c_str(), PlainText(server).c_str(),
                            HistoryStatsText(ToHistoryStats(f.stats)).c_str());
        }
    }
    // Nothing shown at all counts as missing even when no server was named, so an empty result
    // exits with 1.
    const bool shownAny = !found.empty();
    bool missing = !shownAny;
    // Every named server with no output line in any list gets its own message. For example, with A
    // and B named and only A found, B is reported and the status is 1.
    for (const std::string& server : servers) {
        if (!found.count(server)) {
            std::fprintf(stderr, "rarizu: no history of %s\n", PlainText(server).c_str());
            missing = true;
        }
    }
    // The folder-wide message only appears when no servers were named, since named ones were
    // already reported one by one above.
    if (!shownAny && servers.empty())
        std::fprintf(stderr, "rarizu: no history %s in %s\n",
                     all ? "kept" : ("of the last " + std::to_string(minutes) + " minutes").c_str(), folder.c_str());
    return missing ? 1 : 0;
}
