// Sorting 10,000 shown rows by each column: the column click, re-sort and
// caption markers, and the repaint that follows.
#include "MainWindowBench.h"
#include "TempBenchDir.h"

#include "app/TfrmMain.h"
#include "serverlists/ServerItem.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {
void Fill(int i, ServerItem& s, std::mt19937& random) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    static const char* const kWords[] = {"alpha", "Bravo", "charlie", "Delta", "echo", "Foxtrot", "golf", "Hotel"};
    static const char* const kTypes[] = {"COOP", "DM", "TDM", "KOTH", "CTF", "SD", "?"};
    static const char* const kCountries[] = {"Germany", "USA", "France", "New Zealand", "brazil", ""};
    s.SetAddress(std::to_string(pick(223) + 1) + "." + std::to_string(pick(256)) + "." + std::to_string(pick(256)) +
                     "." + std::to_string(pick(256)),
                 std::to_string(27000 + pick(1000)));
    s.SetGameName(std::string(kWords[pick(8)]) + " " + kWords[pick(8)] + " " + std::to_string(i));
    s.m_sPlayers = std::to_string(pick(33)) + "/" + std::to_string(8 + pick(25));
    s.m_sGameType = kTypes[pick(7)];
    s.m_sVersion = "1." + std::to_string(pick(10)) + "." + std::to_string(pick(10));
    s.m_sDedicated = pick(2) ? "Yes" : "No";
    s.m_sAllowSkins = pick(2) ? "Yes" : "No";
    s.m_sCountry = kCountries[pick(6)];
    s.m_Stats.Min = pick(300);
    s.m_Stats.Max = s.m_Stats.Min + pick(200);
    s.m_Stats.Avg = (s.m_Stats.Min + s.m_Stats.Max) / 2;
    s.m_Stats.LossPercent = pick(5) * 25;
}

void BM_SortTenThousandRows(benchmark::State& state) {
    const int column = static_cast<int>(state.range(0));
    TempBenchDir dir;
    std::mt19937 random(7);
    WriteMainWindowAppDir(dir.Path(), 10000, [&](int i, ServerItem& s) { Fill(i, s, random); });
    TfrmMain window;
    window.m_pTimerRefresh->stop();
    window.resize(1000, 750);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.m_plvColumnClick(column);
        QApplication::processEvents();  // the view lays out and paints the new order
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["rows"] = window.m_plvServers->topLevelItemCount();
}
}  // namespace

BENCHMARK(BM_SortTenThousandRows)->DenseRange(0, 11)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);
