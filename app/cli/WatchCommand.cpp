// rarizu watch: the window's refresh of its checked rows on the command line.
// Every round measures each server as a checked row is measured, one ICMP echo
// and the game's query, and prints a line per server.
#include "app/cli/CliSupport.h"
#include "exporter/Measurement.h"
#include "history/HistoryText.h"
#include "icmp/ICMPPingRaw.h"
#include "platform/Clock.h"
#include "platform/IcmpSocket.h"

#include <time.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int32_t kDefaultIntervalMs = 2000;
constexpr int32_t kLeastIntervalMs = 100;
// As long as the window waits for a row's answer.
constexpr int32_t kQueryTimeoutMs = 1000;

enum class Until { Never, Free, Up };

bool HasRoom(const ServerFigures& r) {
    return r.answered && r.playersRead && r.players < r.maxPlayers;
}

std::string NumberOr(bool known, int64_t value) {
    return known ? std::to_string(value) : "null";
}

std::string JsonLine(const std::string& time, const QueryTarget& t, const ServerFigures& r) {
    const bool a = r.answered, got = r.echoed && r.echo.Received > 0;
    return "{\"time\":" + JsonString(time) + ",\"host\":" + JsonString(t.host) + ",\"port\":" + std::to_string(t.port) +
           ",\"name\":" + (a ? JsonString(r.name) : "null") + ",\"players\":" + NumberOr(r.playersRead, r.players) +
           ",\"max\":" + NumberOr(r.playersRead, r.maxPlayers) + ",\"ms\":" + NumberOr(a, r.queryMs) +
           ",\"min\":" + NumberOr(got, r.echo.Min) + ",\"avg\":" + NumberOr(got, r.echo.Avg) +
           ",\"max_ms\":" + NumberOr(got, r.echo.Max) + ",\"loss_percent\":" + NumberOr(r.echoed, r.echo.LossPercent) +
           ",\"answered\":" + (a ? "true" : "false") + "}";
}

// The servers' texts come from the network: escaped, as JSON escapes them.
std::string TextLine(const std::string& time, const QueryTarget& t, const ServerFigures& r) {
    std::string line = time + " " + PlainText(t.address) + ": ";
    if (r.answered)
        line +=
            std::to_string(r.queryMs) + " ms, name \"" + PlainText(r.name) + "\", players " + PlainText(r.playersText);
    else
        line += "no answer";
    if (r.echoed)
        line += ", echo " + (r.echo.Received > 0 ? std::to_string(r.echo.Avg) + " ms" : std::string("lost"));
    return line;
}

// Says why the echo failed, once for each reason.
class EchoTrouble {
public:
    void Report(const std::string& message) {
        if (m_reported.insert(message).second)
            std::fprintf(stderr, "%s\n", TerminalText(message).c_str());
    }

private:
    std::set<std::string> m_reported;
};

// Waits until the given time for SIGINT or SIGTERM (blocked, so they wait
// for this); true when one came.
bool StopSignalBefore(const sigset_t& stops, MonoTime until) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - MonoNow()).count();
        timespec wait{};
        if (left > 0) {
            wait.tv_sec = static_cast<time_t>(left / 1'000'000'000);
            wait.tv_nsec = static_cast<long>(left % 1'000'000'000);
        }
        if (::sigtimedwait(&stops, nullptr, &wait) > 0)
            return true;
        if (errno != EINTR && MonoNow() >= until)
            return false;
    }
}

}  // namespace

int RunWatch(const std::vector<std::string>& args) {
    ArgScanner scan(args);
    int32_t intervalMs = kDefaultIntervalMs;
    int32_t rounds = 0;  // with --count
    scan.IntOption("--interval", intervalMs, kLeastIntervalMs, 86'400'000);
    const bool counted = scan.IntOption("--count", rounds, 1, INT32_MAX);
    const bool json = scan.Flag("--json");
    std::string untilText;
    Until until = Until::Never;
    if (scan.TextOption("--until", untilText)) {
        if (untilText != "free" && untilText != "up")
            throw UsageError("--until wants free or up, not '" + untilText + "'");
        until = untilText == "free" ? Until::Free : Until::Up;
    }
    const std::vector<std::string> operands = scan.Operands();
    if (operands.empty())
        throw UsageError("watch needs at least one HOST:PORT");
    const CliDefaults defaults = LoadCliDefaults();
    const std::vector<QueryTarget> targets = QueryTargetsOf(operands);

    // Blocked before any thread starts, so every thread leaves them to the
    // wait between rounds: a round under way is always printed whole.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    EchoTrouble trouble;
    const int refused = ProbeIcmpSocket();
    if (refused) {
        trouble.Report(IcmpSocketErrorMessage(refused));
        std::fputs("The servers are measured by the game query alone.\n", stderr);
    }
    // One echo to every server and the game's query to every server, as the
    // window's refresh of a checked row.
    MeasureSettings settings;
    settings.queryTimeoutMs = kQueryTimeoutMs;
    settings.localPort = defaults.localPort;
    settings.icmp = refused == 0;
    settings.echoCount = 1;
    settings.echoPayloadBytes = defaults.ping.PayloadBytes;
    settings.echoTimeoutMs = defaults.ping.TimeOutMs;
    bool met = false, allAnswered = false;
    for (int64_t round = 1; !met; ++round) {
        const MonoTime next = MonoNow() + std::chrono::milliseconds(intervalMs);
        const std::string time = HistoryTimeText(WallNowMs());
        // The echo runs beside the query, so a round lasts as long as the longer of the two.
        std::string echoFailure;
        const std::vector<ServerFigures> figures = MeasureServers(targets, settings, echoFailure);
        if (!echoFailure.empty())
            trouble.Report(echoFailure);
        allAnswered = true;
        for (size_t i = 0; i < targets.size(); ++i) {
            const ServerFigures& r = figures[i];
            std::printf("%s\n", (json ? JsonLine(time, targets[i], r) : TextLine(time, targets[i], r)).c_str());
            allAnswered = allAnswered && r.answered;
            met = met || (until == Until::Free && HasRoom(r)) || (until == Until::Up && r.answered);
        }
        std::fflush(stdout);
        if ((counted && round == rounds) || (!met && StopSignalBefore(stops, next)))
            break;
    }
    if (until != Until::Never)
        return met ? 0 : 1;
    return allAnswered ? 0 : 1;
}
