// Every server's history at scale: an hour of 5,000 servers at the
// two-second refresh in memory (the shipped mode's query samples; the echo
// mode's one-echo series followed by its untimed answer's players, which the
// store folds into one sample; and a full series with a timed query in every
// sample, the most a sample holds), a history file written for 24 hours through its writer and
// the last hour read back from it, and one server's figures and sparkline.
#include "history/HistoryFile.h"
#include "history/HistoryStats.h"
#include "history/HistoryStore.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr int kServers = 5000;
constexpr int kRoundsPerHour = 1800;  // a refresh every 2 s
constexpr int kRoundsPerFrame = 30;   // the unsaved samples are written every minute
constexpr int64_t kT0 = 1'700'000'000'000;
const std::string kList = "Favourites";

std::string Address(int i) {
    return "10." + std::to_string(i / 65536 % 256) + "." + std::to_string(i / 256 % 256) + "." +
           std::to_string(i % 256) + ":" + std::to_string(27960 + i % 40);
}

// Servers as the refresh sees them: each with its own latency of 20-80 ms
// and a few ms of jitter, about 1 % of the queries lost, players changing
// now and then. The refresh walks the list across its two seconds.
// How a refresh measures: the game query alone (AutoRefreshMode 1), an echo
// series then an untimed query (AutoRefreshMode 0), or both timed in one sample.
enum class Mode { Query, EchoThenAnswer, EchoAndQuery };

class Simulator {
public:
    explicit Simulator(Mode mode) : m_withEcho(mode != Mode::Query), m_random(42) {
        for (int i = 0; i < kServers; ++i) {
            m_addresses.push_back(Address(i));
            m_baseMs.push_back(20 + int32_t(m_random() % 61));
            m_players.push_back(int32_t(m_random() % 17));
        }
    }

    const std::string& AddressOf(int server) const { return m_addresses[size_t(server)]; }

    HistorySample Next(int round, int server) {
        HistorySample s;
        s.timeMs = kT0 + int64_t(round) * 2000 + server * 2000 / kServers + int64_t(m_random() % 5);
        const int32_t base = m_baseMs[size_t(server)];
        const bool lost = m_random() % 100 == 0;
        s.queryMs = lost ? HistorySample::kQueryLost : base + int32_t(m_random() % 7) - 3;
        if (!lost) {
            int32_t& players = m_players[size_t(server)];
            if (m_random() % 300 == 0)
                players = std::clamp(players + int32_t(m_random() % 3) - 1, 0, 16);
            s.players = players;
            s.maxPlayers = 16;
        }
        if (m_withEcho) {
            const int32_t avg = base + int32_t(m_random() % 5) - 2;
            s.icmpLoss = m_random() % 50 == 0 ? 25 : 0;
            s.icmpMin = avg - int32_t(m_random() % 3);
            s.icmpAvg = avg;
            s.icmpMax = avg + int32_t(m_random() % 6);
        }
        return s;
    }

private:
    bool m_withEcho;
    std::mt19937_64 m_random;
    std::vector<std::string> m_addresses;
    std::vector<int32_t> m_baseMs;
    std::vector<int32_t> m_players;
};

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// An hour of every server added as the refresh adds it; the unsaved samples
// are taken every minute, as the file writer would. Only the adds are timed.
void StoreHour(benchmark::State& state, Mode mode) {
    for (auto _ : state) {
        Simulator simulator(mode);
        const size_t heapBefore = HeapInUse();
        HistoryStore store;
        std::vector<HistorySample> round(kServers);
        std::chrono::nanoseconds adding{0};
        size_t peak = 0;
        for (int r = 0; r < kRoundsPerHour; ++r) {
            for (int i = 0; i < kServers; ++i)
                round[size_t(i)] = simulator.Next(r, i);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kServers; ++i) {
                const HistorySample& s = round[size_t(i)];
                if (mode != Mode::EchoThenAnswer) {
                    store.Add(kList, simulator.AddressOf(i), s);
                    continue;
                }
                // The series, then the untimed query's answer a moment later: its players alone.
                HistorySample series = s, answer;
                series.queryMs = series.players = series.maxPlayers = HistorySample::kNone;
                answer.timeMs = s.timeMs + 40;
                answer.players = s.players;
                answer.maxPlayers = s.maxPlayers;
                store.Add(kList, simulator.AddressOf(i), series);
                if (answer.HasPlayers())
                    store.Add(kList, simulator.AddressOf(i), answer);
            }
            adding += std::chrono::steady_clock::now() - start;
            if ((r + 1) % kRoundsPerFrame == 0) {
                peak = std::max(peak, store.MemoryBytes());
                benchmark::DoNotOptimize(store.TakeUnsaved(kList));
            }
        }
        const double samples = double(kServers) * kRoundsPerHour;
        state.SetIterationTime(std::chrono::duration<double>(adding).count());
        state.counters["MB"] = double(store.MemoryBytes()) / 1e6;
        state.counters["bytes_per_sample"] = double(store.MemoryBytes()) / samples;
        state.counters["peak_MB_with_unsaved"] = double(peak) / 1e6;
        state.counters["heap_MB"] = double(HeapInUse() - heapBefore) / 1e6;
        state.counters["ns_per_add"] = double(adding.count()) / samples;
    }
}
BENCHMARK_CAPTURE(StoreHour, QuerySamples, Mode::Query)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreHour, EchoThenAnswerSamples, Mode::EchoThenAnswer)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoreHour, EchoAndQuerySamples, Mode::EchoAndQuery)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// 24 hours of query samples written a minute at a time through the writer
// at its default limit, made once for the readings below.
struct DayFile {
    DayFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kordax-history-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        path = dir + "/" + HistoryFileName(kList);
        Simulator simulator(Mode::Query);
        HistoryStore store;
        HistoryFileWriter writer(path);
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < 24 * kRoundsPerHour; ++r) {
            for (int i = 0; i < kServers; ++i)
                store.Add(kList, simulator.AddressOf(i), simulator.Next(r, i));
            if ((r + 1) % kRoundsPerFrame == 0) {
                const auto entries = store.TakeUnsaved(kList);
                const auto before = std::chrono::steady_clock::now();
                if (!writer.Append(entries, error))
                    std::abort();
                appendSeconds.push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
            }
        }
        buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        newestMs = store.Find(kList, simulator.AddressOf(0))->LastTimeMs();
    }
    ~DayFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir, path;
    int64_t newestMs = 0;
    double buildSeconds = 0;
    std::vector<double> appendSeconds;
};

DayFile& TheDayFile() {
    static DayFile file;
    return file;
}

void LoadLastHour(benchmark::State& state) {
    DayFile& file = TheDayFile();
    size_t samples = 0, bytes = 0;
    for (auto _ : state) {
        // As the window does at start: the file read, its last hour into rings.
        const std::string content = ReadBytes(file.path);
        HistoryLoad load = LoadHistory(content, file.newestMs - HistoryRing::kHourMs);
        HistoryStore store;
        store.Adopt(kList, std::move(load.rings));
        samples = 0;
        for (int i = 0; i < kServers; ++i)
            samples += store.Find(kList, Address(i))->Count();
        bytes = content.size();
        benchmark::DoNotOptimize(store);
    }
    const HistoryRead all = ReadHistory(ReadBytes(file.path), std::numeric_limits<int64_t>::min());
    int64_t oldest = file.newestMs;
    for (const auto& server : all.servers)
        oldest = std::min(oldest, server.second.front().timeMs);
    double appendMax = 0, appendSum = 0;
    for (const double s : file.appendSeconds) {
        appendMax = std::max(appendMax, s);
        appendSum += s;
    }
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["hours_held"] = double(file.newestMs - oldest) / 3.6e6;
    state.counters["samples_read"] = double(samples);
    state.counters["servers_read"] = double(all.servers.size());
    state.counters["append_ms_mean"] = appendSum / double(file.appendSeconds.size()) * 1e3;
    state.counters["append_ms_max"] = appendMax * 1e3;
    state.counters["write_day_s"] = file.buildSeconds;
}
BENCHMARK(LoadLastHour)->Unit(benchmark::kMillisecond)->Iterations(5);

// The figures and the sparkline of one server's hour: from its ring, and
// from samples already decoded.
HistoryRing OneServerHour() {
    Simulator simulator(Mode::EchoAndQuery);
    HistoryRing ring;
    for (int r = 0; r < kRoundsPerHour; ++r)
        ring.Add(simulator.Next(r, 0));
    return ring;
}

void StatsFromRing(benchmark::State& state) {
    const HistoryRing ring = OneServerHour();
    const int64_t to = ring.LastTimeMs(), from = to - HistoryRing::kHourMs;
    for (auto _ : state) {
        const std::vector<HistorySample> samples = ring.Since(from);
        benchmark::DoNotOptimize(ComputeHistoryStats(samples, from, to));
        benchmark::DoNotOptimize(SparklineColumns(samples, from, to, 120));
    }
}
BENCHMARK(StatsFromRing)->Unit(benchmark::kMicrosecond);

void StatsFromSamples(benchmark::State& state) {
    const HistoryRing ring = OneServerHour();
    const int64_t to = ring.LastTimeMs(), from = to - HistoryRing::kHourMs;
    const std::vector<HistorySample> samples = ring.Since(from);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeHistoryStats(samples, from, to));
        benchmark::DoNotOptimize(SparklineColumns(samples, from, to, 120));
    }
}
BENCHMARK(StatsFromSamples)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
