/*
 * Runs the measuring rounds on a thread the constructor starts. Each round measures a private copy
 * of the servers with MeasureServers, then publishes a new RoundFigures under the mutex and waits
 * until the interval, counted from the round's start, ends or stop is set. Last hands out the
 * shared pointer, so a reader keeps its round alive while the thread publishes the next. Watch
 * only stores the servers and marks them changed; the thread takes them after its wait, so they
 * count from the next round.
 */
#include "exporter/ExporterRounds.h"

#include "platform/Clock.h"
#include "platform/KordaxError.h"

#include <chrono>
#include <set>
#include <utility>

ExporterRounds::ExporterRounds(std::vector<WatchedServer> servers, MeasureSettings settings, int32_t intervalMs,
                               std::function<void(const std::string&)> failure)
    : m_settings(settings), m_intervalMs(intervalMs), m_failure(std::move(failure)), m_servers(std::move(servers)),
      m_last(std::make_shared<RoundFigures>()) {
    // The thread starts only after every member is initialised, since m_thread is declared last.
    m_thread = std::thread([this] { Run(); });
}

ExporterRounds::~ExporterRounds() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

std::shared_ptr<const RoundFigures> ExporterRounds::Last() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last;
}

void ExporterRounds::Watch(std::vector<WatchedServer> servers) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_servers = std::move(servers);
    m_serversChanged = true;
}

void ExporterRounds::Run() {
    // Texts already told, so a failure that recurs in every round reaches m_failure only once; an
    // empty text is never told.
    std::set<std::string> told;
    auto tell = [&](const std::string& text) {
        if (!text.empty() && told.insert(text).second && m_failure)
            m_failure(text);
    };
    std::vector<WatchedServer> servers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        servers = m_servers;
    }
    for (uint64_t round = 1; !m_stop; ++round) {
        const MonoTime start = MonoNow();
        std::vector<QueryTarget> targets;
        targets.reserve(servers.size());
        for (const WatchedServer& s : servers)
            targets.push_back(s.target);
        auto figures = std::make_shared<RoundFigures>();
        figures->servers = servers;
        try {
            std::string echoFailure;
            figures->figures = MeasureServers(targets, m_settings, echoFailure, &m_stop);
            tell(echoFailure);
        } catch (const KordaxError& e) {
            // The round counts, every server unanswered.
            tell(e.Message());
            figures->figures.assign(servers.size(), ServerFigures());
        }
        // A round cut short by stop is dropped, never published.
        if (m_stop)
            break;
        figures->rounds = round;
        figures->roundSeconds = std::chrono::duration<double>(MonoNow() - start).count();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_last = std::move(figures);
        // The deadline is start plus the interval: with 2000 ms and a 2500 ms round it has passed,
        // and the next round begins at once.
        m_changed.wait_until(lock, start + std::chrono::milliseconds(m_intervalMs), [&] { return m_stop.load(); });
        if (m_serversChanged) {
            servers = m_servers;
            m_serversChanged = false;
        }
    }
}
