// From process start to the main window on the screen: an empty Qt window of
// the same size for comparison, the main window (its browsers on their way),
// and the main window with both browser pages loaded from a local web server.
#include "../tests/query/ChildProcess.h"
#include "MainWindowBench.h"
#include "TempBenchDir.h"

#include "serverlists/ServerItem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

namespace {
// servers: how many rows the list shows (100 by default, like a player's list).
void TimeStart(benchmark::State& state, const char* mode, const char* until, int servers = 100) {
    TempBenchDir dir;
    // The home and news pages, served on a port the system picks.
    std::ofstream(dir.Path() + "index.html") << "<html><head><title>Lobby</title></head><body>Lobby</body></html>";
    std::ofstream(dir.Path() + "news.htm") << "<html><head><title>Kordax news</title></head><body>News</body></html>";
    ChildProcess server(
        {"/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir.Path()});
    std::string line;
    std::string site;
    if (server.ReadLine(line, 5000) && line.find(" port ") != std::string::npos)
        site = "http://127.0.0.1:" + std::to_string(std::stoi(line.substr(line.find(" port ") + 6))) + "/";
    if (site.empty()) {
        state.SkipWithError("python3 -m http.server did not start");
        return;
    }
    WriteMainWindowAppDir(dir.Path(), servers,
                          [](int i, ServerItem& s) {
                              s.SetAddress("127." + std::to_string(1 + i / 65536) + "." +
                                               std::to_string(i / 256 % 256) + "." + std::to_string(i % 256),
                                           "27888");
                              s.SetGameName("Server " + std::to_string(i));
                          },
                          {{"HomePageBrowser", site}});
    double rssKb = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ChildProcess child({KORDAX_BIN_DIR "/bench_main_window", "--show-window", mode, site + "news.htm"});
        bool reached = false;
        while (child.ReadLine(line, 30000))
            if (line == until) {
                reached = true;
                break;
            }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (reached && std::string(until) == "shown" && child.ReadLine(line, 5000) && line.rfind("rss ", 0) == 0)
            rssKb += std::stod(line.substr(4));
        int code = 0;
        child.Wait(5000, code);
        if (!reached) {
            state.SkipWithError(("the window never reported " + std::string(until) + ": " + child.Err()).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
    if (rssKb > 0)
        state.counters["rss_mb"] = rssKb / 1024.0 / double(state.iterations());
    state.counters["rows"] = servers;
}

void BM_StartEmptyQtWindow(benchmark::State& state) {
    TimeStart(state, "--bare", "shown");
}
void BM_StartMainWindowShown(benchmark::State& state) {
    TimeStart(state, "--window", "shown");
}
// The same window with a list of state.range(0) servers (loopback addresses,
// none checked), and what the process holds once it is on the screen.
void BM_StartMainWindowRows(benchmark::State& state) {
    TimeStart(state, "--window", "shown", static_cast<int>(state.range(0)));
}
void BM_StartMainWindowPagesLoaded(benchmark::State& state) {
    TimeStart(state, "--pages", "loaded");
}
}  // namespace

BENCHMARK(BM_StartEmptyQtWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartMainWindowShown)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartMainWindowRows)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartMainWindowPagesLoaded)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
