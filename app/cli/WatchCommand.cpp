// rarizu watch: the window's refresh of its checked rows on the command line.
// Every round measures each server as a checked row is measured, one ICMP echo
// and the game's query, and prints a line per server.
#include "app/cli/CliSupport.h"
#include "history/HistoryText.h"
#include "icmp/ConcurrentPing.h"
#include "icmp/ICMPPingRaw.h"
#include "platform/Clock.h"
#include "platform/IcmpSocket.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"
#include "serverlists/GameInfoText.h"

#include <time.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <future>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int32_t kDefaultIntervalMs = 2000;
constexpr int32_t kLeastIntervalMs = 100;
// As long as the window waits for a row's answer.
constexpr int32_t kQueryTimeoutMs = 1000;

enum class Until { Never, Free, Up };

// What a round found of one server.
struct Round {
    QueryOutcome query;
    bool echoed = false;  // an echo was sent: its figures are known
    ICMPPingStatistics echo;
    bool playersRead = false;
    int32_t players = 0;
    int32_t maxPlayers = 0;
};

bool HasRoom(const Round& r) {
    return r.query.answered && r.playersRead && r.players < r.maxPlayers;
}

std::string NumberOr(bool known, int64_t value) {
    return known ? std::to_string(value) : "null";
}

std::string JsonLine(const std::string& time, const QueryTarget& t, const Round& r) {
    const bool a = r.query.answered, got = r.echoed && r.echo.Received > 0;
    return "{\"time\":" + JsonString(time) + ",\"host\":" + JsonString(t.host) + ",\"port\":" + std::to_string(t.port) +
           ",\"name\":" + (a ? JsonString(GameInfoText::CleanGameName(r.query.answer.gameName)) : "null") +
           ",\"players\":" + NumberOr(r.playersRead, r.players) + ",\"max\":" + NumberOr(r.playersRead, r.maxPlayers) +
           ",\"ms\":" + NumberOr(a, r.query.ms) + ",\"min\":" + NumberOr(got, r.echo.Min) +
           ",\"avg\":" + NumberOr(got, r.echo.Avg) + ",\"max_ms\":" + NumberOr(got, r.echo.Max) +
           ",\"loss_percent\":" + NumberOr(r.echoed, r.echo.LossPercent) + ",\"answered\":" + (a ? "true" : "false") +
           "}";
}

// The servers' texts come from the network: escaped, as JSON escapes them.
std::string TextLine(const std::string& time, const QueryTarget& t, const Round& r) {
    std::string line = time + " " + PlainText(t.address) + ": ";
    if (r.query.answered)
        line += std::to_string(r.query.ms) + " ms, name \"" +
                PlainText(GameInfoText::CleanGameName(r.query.answer.gameName)) + "\", players " +
                PlainText(r.query.answer.players);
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
    std::vector<uint32_t> addresses(targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
        ParseIPv4(targets[i].ip, addresses[i]);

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
    bool met = false, allAnswered = false;
    for (int64_t round = 1; !met; ++round) {
        const MonoTime next = MonoNow() + std::chrono::milliseconds(intervalMs);
        const std::string time = HistoryTimeText(WallNowMs());
        // The echo runs beside the query, so a round lasts as long as the longer of the two.
        std::future<std::vector<ICMPPingStatistics>> echo;
        if (!refused)
            echo = std::async(std::launch::async, [&] {
                ConcurrentPing engine;
                return engine.Run(addresses, 1, defaults.ping.PayloadBytes, defaults.ping.TimeOutMs);
            });
        const std::vector<QueryOutcome> outcomes = QueryServers(targets, kQueryTimeoutMs, defaults.localPort);
        std::vector<ICMPPingStatistics> echoes;
        if (echo.valid()) {
            try {
                echoes = echo.get();
            } catch (const KordaxError& e) {
                trouble.Report(e.Message());
            }
        }
        allAnswered = true;
        for (size_t i = 0; i < targets.size(); ++i) {
            Round r;
            r.query = outcomes[i];
            if (r.query.answered)
                r.playersRead = ReadPlayersText(r.query.answer.players, r.players, r.maxPlayers);
            if (i < echoes.size()) {
                r.echoed = true;
                r.echo = echoes[i];
            }
            std::printf("%s\n", (json ? JsonLine(time, targets[i], r) : TextLine(time, targets[i], r)).c_str());
            allAnswered = allAnswered && r.query.answered;
            met = met || (until == Until::Free && HasRoom(r)) || (until == Until::Up && r.query.answered);
        }
        std::fflush(stdout);
        if ((counted && round == rounds) || (!met && StopSignalBefore(stops, next)))
            break;
    }
    if (until != Until::Never)
        return met ? 0 : 1;
    return allAnswered ? 0 : 1;
}
