// What every server's history costs the main window: the two-second refresh
// of 5,000 checked servers of the game-server simulator with the history
// recorded and without (the process's CPU time over the wall time), and the
// History column painting the visible rows. (A chart's opening: bench_history_chart.)
#include "../tests/query/ChildProcess.h"
#include "MainWindowBench.h"
#include "TempBenchDir.h"

#include "app/TfrmMain.h"
#include "history/AlertRules.h"
#include "platform/AppDir.h"
#include "serverlists/ServerItem.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>

#include <sys/resource.h>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kServers = 5000, kFirstPort = 47000;

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void RunEvents(std::chrono::milliseconds span) {
    const auto until = Clock::now() + span;
    while (Clock::now() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The refresh of 5,000 checked rows by the game query (AutoRefreshMode 1, as
// shipped) for 20 s, after 4 s to settle; range(0) 0: nothing recorded, 1:
// history recorded, 2: history and three rules on every server.
void BM_Refresh5000(benchmark::State& state) {
    const bool history = state.range(0) >= 1;
    TempBenchDir dir;
    WriteMainWindowAppDir(dir.Path(), kServers,
                          [](int i, ServerItem& s) { s.SetAddress("127.0.0.1", std::to_string(kFirstPort + i)); },
                          {{"DefaultPort", "0"}, {"AutoRefreshMode", "1"}});
    ChildProcess sim({KORDAX_BIN_DIR "/vexasim", "--ports",
                      std::to_string(kFirstPort) + "-" + std::to_string(kFirstPort + kServers - 1), "--lifetime",
                      "600"});
    std::string line;
    if (!sim.ReadLine(line, 20000) || line != "ready") {
        state.SkipWithError(("the simulator did not start: " + line + " " + sim.Err()).c_str());
        return;
    }
    if (state.range(0) == 2) {
        // The rules file the window reads at start, beside the history files.
        AlertRules rules;
        for (int i = 0; i < kServers; ++i)
            rules.Set("Bench", "127.0.0.1:" + std::to_string(kFirstPort + i),
                      {{AlertKind::Answers, 0}, {AlertKind::FreeSlot, 0}, {AlertKind::PlayersReach, 12}});
        std::filesystem::create_directories(GetHistoryDir());
        std::ofstream(GetHistoryDir() + "alerts.txt", std::ios::binary) << rules.Serialize();
    }
    TfrmMain window;
    window.Lists()->SetHistoryRecording(history);
    window.resize(1000, 750);
    window.show();
    window.m_pmnuCheckAllClick();
    RunEvents(std::chrono::seconds(4));
    double cpuPercent = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        const auto start = Clock::now();
        RunEvents(std::chrono::seconds(20));
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        cpuPercent = (CpuSeconds() - cpu0) / wall * 100;
        state.SetIterationTime(wall);
    }
    const ServerList* list = window.Lists()->GetCurrentList();
    size_t samples = 0;
    for (const auto& item : list->Items())
        if (const HistoryRing* ring = window.Lists()->History().Find("Bench", item->GetAddress()))
            samples += ring->Count();
    state.counters["cpu_percent_of_a_core"] = cpuPercent;
    state.counters["samples"] = double(samples);
    state.counters["history_MB"] = double(window.Lists()->History().MemoryBytes()) / 1e6;
}

// The History column of the visible rows painted, ten minutes of history in
// every row.
void BM_HistoryColumnPaint(benchmark::State& state) {
    TempBenchDir dir;
    WriteMainWindowAppDir(dir.Path(), kServers,
                          [](int i, ServerItem& s) {
                              s.SetAddress("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250), "27960");
                          },
                          {{"DefaultPort", "0"}});
    TfrmMain window;
    Find<QTimer>(window, "m_pTimerRefresh").stop();
    ServerLists& lists = *window.Lists();
    const int64_t now = lists.HistoryNowMs();
    for (const auto& item : lists.GetCurrentList()->Items()) {
        for (int k = 0; k < 300; ++k) {
            HistorySample s;
            s.timeMs = now - 600000 + k * 2000;
            s.queryMs = k % 50 == 7 ? HistorySample::kQueryLost : 30 + (k * 7) % 90;
            s.players = 4;
            s.maxPlayers = 16;
            lists.History().Add("Bench", item->GetAddress(), s);
        }
    }
    window.resize(1400, 900);
    window.show();
    QApplication::processEvents();
    // The History cells of the rows a window of this size shows, painted by
    // the column's own delegate, as a repaint of the list paints them.
    QTreeView* view = &Find<QTreeView>(window, "m_plvServers");
    const int historyColumn = view->model()->columnCount() - 1;  // the History column, after the list's own
    QAbstractItemDelegate* delegate = view->itemDelegateForColumn(historyColumn);
    const int rowHeight = view->visualRect(view->model()->index(0, 0)).height();
    const int visible = std::max(1, view->viewport()->height() / std::max(rowHeight, 1));
    QImage canvas(view->columnWidth(historyColumn), rowHeight * visible, QImage::Format_ARGB32_Premultiplied);
    double cellsMs = 0;
    for (auto _ : state) {
        QPainter painter(&canvas);
        QElapsedTimer timer;
        timer.start();
        for (int row = 0; row < visible; ++row) {
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.rect = QRect(0, row * rowHeight, canvas.width(), rowHeight);
            delegate->paint(&painter, option, view->model()->index(row, historyColumn));
        }
        cellsMs = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(cellsMs / 1e3);
    }
    state.counters["visible_rows"] = visible;
    state.counters["samples_per_row"] = 300;
}

}  // namespace

BENCHMARK(BM_Refresh5000)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryColumnPaint)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
