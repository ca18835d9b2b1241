#pragma once

#include "exporter/Measurement.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Measures the watched servers in rounds on a thread of its own, one round
// every interval (or right after the last when a round takes longer), and
// keeps the last round's figures for whoever asks: a scrape reads them at
// once and never waits for a measurement.
class ExporterRounds {
public:
    // failure hears, from the rounds' thread, what kept a round or its echoes
    // from measuring (once for each text).
    ExporterRounds(std::vector<WatchedServer> servers, MeasureSettings settings, int32_t intervalMs,
                   std::function<void(const std::string&)> failure);
    ~ExporterRounds();
    ExporterRounds(const ExporterRounds&) = delete;
    ExporterRounds& operator=(const ExporterRounds&) = delete;

    // The last round (no figures before the first has ended).
    std::shared_ptr<const RoundFigures> Last() const;
    // The servers watched from the next round on.
    void Watch(std::vector<WatchedServer> servers);

private:
    void Run();

    const MeasureSettings m_settings;
    const int32_t m_intervalMs;
    const std::function<void(const std::string&)> m_failure;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<WatchedServer> m_servers;
    bool m_serversChanged = false;
    std::shared_ptr<const RoundFigures> m_last;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
