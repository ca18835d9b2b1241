// A server's chart of the last hour (1,800 samples: query times, echo
// averages, players, a loss now and then) from the window being made until
// it has painted: the history window, beside an empty dialog (what any
// window of this desktop costs) and, where Qt Charts is installed, the same
// series in a QChartView.
#include "history/HistoryRing.h"
#include "history/widgets/HistoryChart.h"
#include "history/widgets/TfrmHistory.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDialog>
#include <QEvent>

#include <chrono>
#include <functional>
#include <vector>

#ifdef KORDAX_HAVE_QT_CHARTS
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#endif

namespace {
using Clock = std::chrono::steady_clock;
constexpr int64_t kNow = 1'700'000'000'000;

// lossEvery: every so many queries one goes unanswered.
std::vector<HistorySample> Hour(int lossEvery) {
    std::vector<HistorySample> samples;
    for (int k = 0; k < 1800; ++k) {
        HistorySample s;
        s.timeMs = kNow - 3600000 + k * 2000;
        s.queryMs = k % lossEvery == 7 % lossEvery ? HistorySample::kQueryLost : 30 + (k * 7) % 90;
        s.icmpLoss = 0;
        s.icmpMin = s.icmpAvg = s.icmpMax = 25 + k % 20;
        s.players = k / 100;
        s.maxPlayers = 24;
        samples.push_back(s);
    }
    return samples;
}

// Whether a widget has painted.
struct PaintSeen : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* event) override {
        seen = seen || event->type() == QEvent::Paint;
        return false;
    }
};

// Times make(), which returns the widget to show and the one whose paint counts.
void TimeOpen(benchmark::State& state, const std::function<std::pair<QWidget*, QWidget*>()>& make) {
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto [window, painted] = make();
        PaintSeen paint;
        painted->installEventFilter(&paint);
        window->show();
        while (!paint.seen)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        delete window;
    }
}

void BM_EmptyDialog(benchmark::State& state) {
    TimeOpen(state, [] {
        auto* dialog = new QDialog;
        dialog->resize(700, 480);
        return std::pair<QWidget*, QWidget*>(dialog, dialog);
    });
}

// range(0): one query in so many lost (60: a steady server, 10: a lossy one).
void BM_HistoryWindowHour(benchmark::State& state) {
    HistoryRing ring;
    for (const HistorySample& s : Hour(int(state.range(0))))
        ring.Add(s);
    TfrmHistory::Source source;
    source.nowMs = [] { return kNow; };
    source.recent = [&](int64_t from) { return ring.Since(from); };
    source.all = [](const std::vector<HistorySample>& memory, const std::function<void(const HistorySample&)>& take) {
        for (const HistorySample& s : memory)
            take(s);
    };
    TimeOpen(state, [&] {
        auto* window = new TfrmHistory(nullptr, "Bench", "127.0.0.1:27960", source);
        window->ShowRange(TfrmHistory::Range::Hour);
        return std::pair<QWidget*, QWidget*>(window, window->m_pChart);
    });
}

#ifdef KORDAX_HAVE_QT_CHARTS
// The same series as the history window draws, with the samples taken from a
// ring as it does. A line has no gaps in Qt Charts: the query's line is a
// series per run of answers between losses, as the history window breaks it.
void BM_QtChartsHour(benchmark::State& state) {
    HistoryRing ring;
    for (const HistorySample& s : Hour(int(state.range(0))))
        ring.Add(s);
    TimeOpen(state, [&] {
        const std::vector<HistorySample> samples = ring.Since(kNow - 3600000);
        auto* chart = new QChart;
        std::vector<QLineSeries*> queries{new QLineSeries};
        auto *icmp = new QLineSeries, *players = new QLineSeries;
        auto* lost = new QScatterSeries;
        for (const HistorySample& s : samples) {
            const double t = double(s.timeMs);
            if (s.queryMs >= 0) {
                queries.back()->append(t, s.queryMs);
            } else {
                lost->append(t, 0);
                if (queries.back()->count() > 0)
                    queries.push_back(new QLineSeries);
            }
            icmp->append(t, s.icmpAvg);
            players->append(t, s.players);
        }
        auto* time = new QDateTimeAxis;
        time->setFormat(QStringLiteral("HH:mm"));
        auto* ms = new QValueAxis;
        auto* count = new QValueAxis;
        chart->addAxis(time, Qt::AlignBottom);
        chart->addAxis(ms, Qt::AlignLeft);
        chart->addAxis(count, Qt::AlignRight);
        std::vector<QXYSeries*> all(queries.begin(), queries.end());
        all.insert(all.end(), {icmp, lost, players});
        for (QXYSeries* series : all) {
            chart->addSeries(series);
            series->attachAxis(time);
            series->attachAxis(series == players ? count : ms);
        }
        auto* view = new QChartView(chart);
        view->resize(700, 480);
        return std::pair<QWidget*, QWidget*>(view, view->viewport());
    });
}
BENCHMARK(BM_QtChartsHour)->Arg(60)->Arg(10)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
#endif
}  // namespace

BENCHMARK(BM_EmptyDialog)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryWindowHour)->Arg(60)->Arg(10)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
