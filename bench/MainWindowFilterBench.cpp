// Filtering 10,000 shown rows by a word (about a quarter of them match): from
// the filter line's new text until the rows are hidden and the view has laid
// out the rest (0), until the window has painted them as well (1), and beside
// them a repaint alone (2), the same window painting again with nothing
// changed: what any frame costs on this display.
#include "MainWindowBench.h"
#include "TempBenchDir.h"

#include "app/TfrmMain.h"
#include "serverlists/ServerRows.h"

#include <benchmark/benchmark.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTreeView>

#include <chrono>
#include <ctime>
#include <memory>

namespace {
double ThreadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_FilterRowsByAWord(benchmark::State& state) {
    const int until = static_cast<int>(state.range(0));
    TempBenchDir dir;
    const std::unique_ptr<TfrmMain> shown = ShowVariedWindow(dir.Path(), static_cast<int>(state.range(1)));
    TfrmMain& window = *shown;
    QTreeView& rows = Find<QTreeView>(window, "m_plvServers");
    QLineEdit& line = Find<QLineEdit>(window, "m_pedtFilter");
    Find<QAction>(window, "m_pFilterKey").trigger();
    QApplication::processEvents();
    double threadCpuMs = 0;
    for (auto _ : state) {
        const double cpuBefore = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        if (until == 2) {
            rows.viewport()->update();
            QApplication::processEvents();
        } else {
            line.setText(QStringLiteral("Echo"));
            if (until == 0)
                rows.doItemsLayout();
            else
                QApplication::processEvents();
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        threadCpuMs += ThreadCpuMs() - cpuBefore;
        state.counters["shown"] = rows.model()->rowCount();
        QApplication::processEvents();
        line.clear();
        QApplication::processEvents();
    }
    state.counters["rows"] = int(window.Rows().Entries().size());
    // The window's own thread, apart from the browser's and the drawing's threads
    // and from whatever else the machine runs meanwhile.
    state.counters["thread_cpu_ms"] = threadCpuMs / double(state.iterations());
}
}  // namespace

// Until the rows are laid out (0), painted (1), and a repaint alone (2); 10,000 and 100,000 rows.
BENCHMARK(BM_FilterRowsByAWord)
    ->ArgsProduct({{0, 1, 2}, {10000, 100000}})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
