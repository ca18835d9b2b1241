// From a click on a lobby join link to the new row showing the game
// simulator's answer: the lobby page read back from the browser, the server
// info window fetching the room's join page, and the first game query.
#include "../tests/app/WebPanes.h"
#include "../tests/query/ChildProcess.h"
#include "MainWindowBench.h"
#include "TempBenchDir.h"

#include "app/TfrmMain.h"
#include "serverlists/ServerItem.h"
#include "serverlists/ServerKey.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Pumps the Qt event loop in rounds of up to 5 ms until done holds or ms milliseconds pass; the
// final check lets a condition met in the last round still count, so the result is done's value,
// not whether time ran out.
bool WaitUntil(const std::function<bool()>& done, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!done() && Clock::now() < deadline)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void BM_JoinLinkToAnsweredRow(benchmark::State& state) {
    TempBenchDir dir;
    // Port 0 lets the simulator pick its own port, which it reports on a "port N" line before
    // "ready"; its 3 players of 12 are the "3/12" the row must show.
    ChildProcess sim({KORDAX_BIN_DIR "/vexasim", "--port", "0", "--players", "3", "--max", "12", "--lifetime", "600"});
    std::string line, simPort;
    // Reads until "ready" or 10 s without a line; if no port line came, simPort stays empty and
    // the run is skipped below.
    while (sim.ReadLine(line, 10000) && line != "ready")
        if (line.rfind("port ", 0) == 0)
            simPort = line.substr(5);
    const std::string site = dir.Path() + "site/";
    std::filesystem::create_directories(site + "join");
    std::filesystem::copy_file(KORDAX_SOURCE_DIR "/tests/browser/data/lobby/lobby.htm", site + "lobby.htm");
    // The join page for room 123 holds the simulator's encoded address, so following the lobby
    // link points the window at this simulator.
    std::ofstream(site + "join/123") << "join " << EncodeServerKey("127.0.0.1:" + simPort) << "1";
    ChildProcess server(
        {"/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", site});
    std::string url;
    if (server.ReadLine(line, 5000) && line.find(" port ") != std::string::npos)
        url = "http://127.0.0.1:" + std::to_string(std::stoi(line.substr(line.find(" port ") + 6))) + "/";
    if (simPort.empty() || url.empty()) {
        state.SkipWithError("the simulator or the lobby site did not start");
        return;
    }
    WriteMainWindowAppDir(dir.Path(), 0, [](int, ServerItem&) {},
                          {{"HomePageBrowser", url + "lobby.htm"}, {"JoinLink", url + "join/"}});
    TfrmMain::s_sNewsPage = url + "lobby.htm";
    TfrmMain window;
    // Stopping the refresh timer keeps periodic refreshes out of the measured span.
    Find<QTimer>(window, "m_pTimerRefresh").stop();
    window.show();
    QWebEngineView& lobby = WebView(window, "www");
    // The lobby counts as loaded once the view's URL ends in lobby.htm and the page has a title,
    // within 20 s.
    if (!WaitUntil([&] { return lobby.url().toString().endsWith("lobby.htm") && !lobby.title().isEmpty(); }, 20000)) {
        state.SkipWithError("the lobby page did not load");
        return;
    }
    ServerList* list = window.Lists()->GetCurrentList();
    auto answered = [&] {
        for (const auto& item : list->Items())
            if (item->Data().m_nRid == 123 && item->Data().m_sPlayers == "3/12")
                return true;
        return false;
    };
    std::vector<double> times;
    for (auto _ : state) {
        // Clearing the list each iteration makes every click add the row afresh, so answered
        // cannot already hold from the previous round.
        list->Clear();
        const auto start = Clock::now();
        // Clicking the page element with id "pub" follows the join link as a user would.
        lobby.page()->runJavaScript(QStringLiteral("document.getElementById('pub').click()"));
        if (!WaitUntil(answered, 10000)) {
            state.SkipWithError("the row never showed the answer");
            return;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        times.push_back(seconds * 1000);
        // With manual time, only the span from the click to the answered row is reported, not the
        // setup.
        state.SetIterationTime(seconds);
    }
    std::sort(times.begin(), times.end());
    // With 10 iterations, times[5] is the upper of the two middle values after sorting.
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
}
}  // namespace

BENCHMARK(BM_JoinLinkToAnsweredRow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
