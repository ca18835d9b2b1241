// Sorting 10,000 shown rows by each column: the column click, re-sort and
// caption markers, and the repaint that follows.
#include "MainWindowBench.h"
#include "TempBenchDir.h"

#include "app/TfrmMain.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QHeaderView>
#include <QTreeView>

#include <chrono>
#include <memory>

namespace {
void BM_SortRows(benchmark::State& state) {
    const int column = static_cast<int>(state.range(0));
    TempBenchDir dir;
    const std::unique_ptr<TfrmMain> shown = ShowVariedWindow(dir.Path(), static_cast<int>(state.range(1)));
    QTreeView& rows = Find<QTreeView>(*shown, "m_plvServers");
    QApplication::processEvents();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        emit rows.header()->sectionClicked(column);
        QApplication::processEvents();  // the view lays out and paints the new order
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["rows"] = rows.model()->rowCount();
}
}  // namespace

// By each column, 10,000 and 100,000 rows.
BENCHMARK(BM_SortRows)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 11, 1), {10000, 100000}})
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);
