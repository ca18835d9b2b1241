// Vexa Ping All over a shown list of 5,000 and 15,000 servers of the game-server
// simulator: the time until every row's answer is on the screen, beside
// rarizu query of the same servers in the same iteration, and how often the
// list repainted meanwhile (the longest stretch without a repaint). Ping All
// over 100 loopback hosts, beside rarizu ping of the same hosts in the same run.
#include "../tests/query/ChildProcess.h"
#include "MainWindowBench.h"
#include "TempBenchDir.h"

#include "app/TfrmMain.h"
#include "serverlists/ServerItem.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"

#include <benchmark/benchmark.h>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Counts the list's repaints and the longest gap between two of them, and
// notes the first repaint once `done` holds (what is painted then is done).
class PaintWatch : public QObject {
public:
    void Reset(Clock::time_point from, std::function<bool()> isDone = {}) {
        paints = 0;
        longestGap = Clock::duration::zero();
        last = from;
        done = std::move(isDone);
        doneAt.reset();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto now = Clock::now();
            if (!doneAt && done && done())
                doneAt = now;
            longestGap = std::max(longestGap, now - last);
            last = now;
            ++paints;
        }
        return false;
    }
    int paints = 0;
    Clock::duration longestGap{};
    Clock::time_point last;
    std::function<bool()> done;
    std::optional<Clock::time_point> doneAt;
};

// One round of the window's event loop, as the benchmark drives it; the
// longest round is the longest a key press could have waited.
void Pump(Clock::duration& longestRound) {
    const auto start = Clock::now();
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    longestRound = std::max(longestRound, Clock::now() - start);
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the command-line tool to its end and adds its wall time to sumMs;
// false (the benchmark skipped) when it failed or did not end.
bool AddCommandMs(benchmark::State& state, const std::vector<std::string>& argv, double& sumMs) {
    const auto start = Clock::now();
    ChildProcess command(argv);
    int exitCode = -1;
    if (!command.Wait(60000, exitCode) || exitCode != 0) {
        state.SkipWithError((argv[0] + " " + argv[1] + " failed: " + command.Err()).c_str());
        return false;
    }
    sumMs += Ms(Clock::now() - start);
    return true;
}

// Shows the window at 1000x750 with its refresh stopped, its list watched.
void ShowWatched(TfrmMain& window, PaintWatch& watch) {
    Find<QTimer>(window, "m_pTimerRefresh").stop();
    window.resize(1000, 750);
    window.show();
    QApplication::processEvents();
    Find<QTreeView>(window, "m_plvServers").viewport()->installEventFilter(&watch);
}

void BM_VexaPingAll(benchmark::State& state) {
    const int servers = static_cast<int>(state.range(0));
    constexpr int kFirstPort = 46000;
    TempBenchDir dir;
    WriteMainWindowAppDir(dir.Path(), servers,
                          [](int i, ServerItem& s) {
                              s.SetAddress("127.0.0.1", std::to_string(kFirstPort + i));
                              s.SetGameName("Unknown");
                          },
                          {{"DefaultPort", "0"}});
    ChildProcess sim({KORDAX_BIN_DIR "/vexasim", "--ports",
                      std::to_string(kFirstPort) + "-" + std::to_string(kFirstPort + servers - 1), "--lifetime",
                      "600"});
    std::string line;
    if (!sim.ReadLine(line, 20000) || line != "ready") {
        state.SkipWithError(("the simulator did not start: " + line + " " + sim.Err()).c_str());
        return;
    }
    std::vector<std::string> query = {KORDAX_BIN_DIR "/rarizu", "query", "--local-port", "0"};
    for (int i = 0; i < servers; ++i)
        query.push_back("127.0.0.1:" + std::to_string(kFirstPort + i));

    TfrmMain window;
    QAction& vexaPingAll = Find<QAction>(window, "m_ptbVexaPingAll");
    PaintWatch watch;
    ShowWatched(window, watch);
    const ServerList* list = window.Lists()->GetCurrentList();
    auto pending = [&] {
        return std::count_if(list->Items().begin(), list->Items().end(),
                             [](const auto& item) { return item->QueryPending(); });
    };

    // Sums over the iterations: the counters are their means, the ratio that of the sums.
    double sendsMs = 0, windowMs = 0, rarizuMs = 0, longestGapMs = 0;
    long answered = 0, repaints = 0;
    Clock::duration longestRound{};
    for (auto _ : state) {
        // The engine's own time first (the whole command), then the window's, in the same iteration.
        if (!AddCommandMs(state, query, rarizuMs))
            return;

        const auto start = Clock::now();
        watch.Reset(start, [&] { return pending() == 0; });
        vexaPingAll.trigger();
        const auto deadline = start + std::chrono::seconds(10);
        // The engine sends the queries from its own thread; the window applies what it hands over until the pass ends.
        while (!vexaPingAll.isEnabled() && Clock::now() < deadline)
            Pump(longestRound);
        sendsMs += Ms(Clock::now() - start);
        // Done once every answer is on the screen: the first repaint with none pending.
        while (!watch.doneAt && Clock::now() < deadline)
            Pump(longestRound);
        const double ms = Ms(watch.doneAt.value_or(deadline) - start);
        windowMs += ms;
        state.SetIterationTime(ms / 1000.0);
        answered += servers - static_cast<long>(pending());
        repaints += watch.paints;
        longestGapMs = std::max(longestGapMs, Ms(watch.longestGap));
    }
    const auto mean = [](double sum) { return benchmark::Counter(sum, benchmark::Counter::kAvgIterations); };
    state.counters["answered"] = mean(double(answered));
    state.counters["sends_ms"] = mean(sendsMs);
    state.counters["window_ms"] = mean(windowMs);
    state.counters["rarizu_query_ms"] = mean(rarizuMs);
    state.counters["ratio"] = windowMs / rarizuMs;
    state.counters["repaints"] = mean(double(repaints));
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["longest_round_ms"] = Ms(longestRound);
}

void BM_PingAll100(benchmark::State& state) {
    constexpr int kHosts = 100;
    auto host = [](int i) { return "127.0.0." + std::to_string(i + 1); };
    TempBenchDir dir;
    WriteMainWindowAppDir(dir.Path(), kHosts,
                          [&host](int i, ServerItem& s) {
                              s.SetAddress(host(i), "9");
                              s.SetGameName("Unknown");
                          },
                          {{"DefaultPort", "0"},
                           {"PingNumberOfPings", "4"},
                           {"PingNumberOfBytesInPing", "32"},
                           {"PingTimeOutPing", "1000"}});
    TfrmMain window;
    QAction& pingAll = Find<QAction>(window, "m_ptbPingAll");
    PaintWatch watch;
    ShowWatched(window, watch);

    std::vector<std::string> command = {
        KORDAX_BIN_DIR "/rarizu", "ping", "--count", "4", "--size", "32", "--timeout", "1000"};
    for (int i = 0; i < kHosts; ++i)
        command.push_back(host(i));
    double windowMs = 0, rarizuMs = 0, longestGapMs = 0;  // sums, and the longest gap of any
    Clock::duration longestRound{};
    for (auto _ : state) {
        // The engine's own time first, then the window's, in the same iteration.
        if (!AddCommandMs(state, command, rarizuMs))
            return;

        const auto start = Clock::now();
        watch.Reset(start);
        pingAll.trigger();
        const auto deadline = start + std::chrono::seconds(60);
        while (!pingAll.isEnabled() && Clock::now() < deadline)
            Pump(longestRound);
        const double ms = Ms(Clock::now() - start);
        windowMs += ms;
        state.SetIterationTime(ms / 1000.0);
        longestGapMs = std::max(longestGapMs, Ms(watch.longestGap));
    }
    state.counters["window_ms"] = benchmark::Counter(windowMs, benchmark::Counter::kAvgIterations);
    state.counters["rarizu_ping_ms"] = benchmark::Counter(rarizuMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = windowMs / rarizuMs;
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["longest_round_ms"] = Ms(longestRound);
}
}  // namespace

BENCHMARK(BM_VexaPingAll)->Arg(5000)->Arg(15000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PingAll100)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
