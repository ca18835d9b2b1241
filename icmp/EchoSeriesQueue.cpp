/*
 * Runs echo series one after another on a worker thread and reports back through the owner's post
 * function. Add and AddBarrier keep the handlers in OwnerSide by ticket and put the job in m_jobs
 * under m_mutex. Work takes the front job, gathers following series with the same settings to run
 * through ConcurrentPing, and runs a lone series on ICMPPingRaw. Start and finish reports and
 * barrier calls go back as tasks through Post, and each task does nothing once the queue's life
 * has ended.
 */
#include "icmp/EchoSeriesQueue.h"

#include "icmp/ICMPPingRaw.h"
#include "platform/Net.h"

#include <exception>
#include <utility>

EchoSeriesQueue::EchoSeriesQueue(PostToOwner postToOwner)
    : m_post(std::move(postToOwner)), m_pOwnerSide(std::make_shared<OwnerSide>()),
      m_pEngine(std::make_unique<ICMPPingRaw>()) {
    // Both engines watch m_bStop, so the destructor's stop also cuts short a series that is
    // running.
    m_pEngine->SetStopFlag(&m_bStop);
    m_Together.SetStopFlag(&m_bStop);
    m_thread = std::thread([this] { Work(); });
}

EchoSeriesQueue::~EchoSeriesQueue() {
    // Life ends first so no task posted earlier runs against this queue; the stop is set under the
    // lock so the worker's wait sees it.
    m_life.End();
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

uint64_t EchoSeriesQueue::Add(Series series, Handlers handlers) {
    const uint64_t ticket = m_nNextTicket++;
    m_pOwnerSide->handlers.emplace(ticket, std::move(handlers));
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({ticket, false, std::move(series)});
    }
    m_wake.notify_one();
    return ticket;
}

void EchoSeriesQueue::AddBarrier(std::function<void()> reached) {
    const uint64_t ticket = m_nNextTicket++;
    m_pOwnerSide->barriers.emplace(ticket, std::move(reached));
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({ticket, true, {}});
    }
    m_wake.notify_one();
}

void EchoSeriesQueue::Cancel(uint64_t ticket) {
    // A barrier ticket or a finished series is not in handlers, so nothing happens. A series
    // already running is no longer in m_jobs; with its handlers gone, its reports find nothing.
    if (m_pOwnerSide->handlers.erase(ticket) == 0)
        return;
    std::lock_guard lock(m_mutex);
    for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it)
        if (it->ticket == ticket) {
            m_jobs.erase(it);
            break;
        }
}

void EchoSeriesQueue::Post(std::function<void(OwnerSide&)> task) {
    // The owner side outlives the queue in the task, and is looked at on the
    // owner thread: a task that arrives after the queue is gone does nothing.
    m_post([side = m_pOwnerSide, alive = m_life.Watcher(), task = std::move(task)] {
        if (alive.Alive())
            task(*side);
    });
}

namespace {
// Series the concurrent engine can run: a time-out it can count and a dotted address.
bool MayRunTogether(const EchoSeriesQueue::Series& series) {
    uint32_t address = 0;
    return series.timeoutMs >= 1 && series.count >= 1 && series.count <= kMaxPingCount &&
           ParseIPv4(series.host, address);
}

bool SameSettings(const EchoSeriesQueue::Series& a, const EchoSeriesQueue::Series& b) {
    return a.count == b.count && a.packetSize == b.packetSize && a.timeoutMs == b.timeoutMs;
}
}  // namespace

void EchoSeriesQueue::TakeCompanions(const Job& first, std::vector<Job>& batch) {
    if (first.barrier || !MayRunTogether(first.series))
        return;
    // Gathering stops at the first job that differs, so order is kept. With [A, B, barrier, C]
    // behind nothing and A and B alike, the batch is [A, B] and the barrier comes next.
    while (batch.size() < kTogether && !m_jobs.empty() && !m_jobs.front().barrier &&
           SameSettings(m_jobs.front().series, first.series) && MayRunTogether(m_jobs.front().series)) {
        batch.push_back(std::move(m_jobs.front()));
        m_jobs.pop_front();
    }
}

void EchoSeriesQueue::Work() {
    for (;;) {
        std::vector<Job> batch;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bStop || !m_jobs.empty(); });
            if (m_bStop)
                return;
            batch.push_back(std::move(m_jobs.front()));
            m_jobs.pop_front();
            TakeCompanions(batch.front(), batch);
        }
        if (batch.front().barrier) {
            Post([ticket = batch.front().ticket](OwnerSide& side) {
                const auto found = side.barriers.find(ticket);
                if (found == side.barriers.end())
                    return;
                std::function<void()> reached = std::move(found->second);
                side.barriers.erase(found);
                reached();
            });
            continue;
        }
        // A lone series goes to ICMPPingRaw even when it could run together.
        if (batch.size() == 1)
            RunOne(batch.front());
        else
            RunTogether(batch);
        // A run cut short by a stop posts no results, and the worker then ends.
        if (m_bStop)
            return;
    }
}

void EchoSeriesQueue::PostStarted(uint64_t ticket) {
    Post([ticket](OwnerSide& side) {
        const auto found = side.handlers.find(ticket);
        if (found != side.handlers.end() && found->second.started)
            found->second.started();
    });
}

void EchoSeriesQueue::PostFinished(uint64_t ticket, const ICMPPingStatistics& stats, std::string failure) {
    if (m_bStop)
        return;
    Post([ticket, stats, failure = std::move(failure)](OwnerSide& side) {
        const auto found = side.handlers.find(ticket);
        if (found == side.handlers.end())
            return;
        // Handlers are moved out and erased before the call, so a finished handler that adds or
        // cancels series changes the map only after its own entry is gone.
        Handlers handlers = std::move(found->second);
        side.handlers.erase(found);
        if (handlers.finished)
            handlers.finished(stats, failure);
    });
}

void EchoSeriesQueue::RunOne(const Job& job) {
    PostStarted(job.ticket);
    ICMPPingStatistics stats;
    std::string failure;
    try {
        stats = m_pEngine->PingSeries(job.series.host, job.series.count, job.series.packetSize, job.series.timeoutMs);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    PostFinished(job.ticket, stats, std::move(failure));
}

void EchoSeriesQueue::RunTogether(const std::vector<Job>& batch) {
    std::vector<uint32_t> addresses;
    for (const Job& job : batch) {
        PostStarted(job.ticket);
        uint32_t address = 0;
        // Every job in a batch passed MayRunTogether, so the address has already parsed once.
        ParseIPv4(job.series.host, address);
        addresses.push_back(address);
    }
    const EchoSeriesQueue::Series& settings = batch.front().series;
    std::vector<ICMPPingStatistics> stats;
    std::string failure;
    try {
        stats = m_Together.Run(addresses, settings.count, settings.packetSize, settings.timeoutMs);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // stats[i] matches batch[i] because Run answers once per address in the given order,
    // duplicates included. On failure every series gets empty statistics and the same text.
    for (size_t i = 0; i < batch.size(); ++i)
        PostFinished(batch[i].ticket, failure.empty() ? stats[i] : ICMPPingStatistics{}, failure);
}
