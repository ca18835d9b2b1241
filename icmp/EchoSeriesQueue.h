#pragma once

#include "icmp/ConcurrentPing.h"
#include "icmp/ICMPPingStatistics.h"
#include "util/LifeToken.h"
#include "util/OwnerQueue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class ICMPPingRaw;

// Runs echo series on a thread of its own, so the thread that asks for them
// (the owner: the window's) never waits on the network. Series queued one
// behind another with the same count, size and time-out (a Ping All's rows,
// a refresh's) run together, up to kTogether at once, over one socket as
// ConcurrentPing runs them; each keeps the figures it would have alone.
// Everything a caller hears runs on the owner thread, handed over through
// the owner queue, in the order the series were asked for: each series'
// start as the engine takes it up, then its figures (or its failure).
//
// Series, barriers, Cancel and Pending belong to the owner thread alone.
class EchoSeriesQueue {
public:
    struct Series {
        std::string host;  // a dotted IPv4 address
        int32_t count = 1;
        int32_t packetSize = 32;
        int32_t timeoutMs = 1000;
    };
    struct Handlers {
        // The engine takes the series up now (may be empty).
        std::function<void()> started;
        // Its figures; or, when the engine failed, the failure's text with
        // figures of nothing answered.
        std::function<void(const ICMPPingStatistics& stats, const std::string& failure)> finished;
    };

    // The most series run together: their replies of a round fit the
    // socket's receive buffer many times over.
    static constexpr size_t kTogether = 32;

    // Opens the ICMP socket (raising as ICMPPingRaw does) and starts the thread.
    explicit EchoSeriesQueue(PostToOwner postToOwner);
    // Stops at once: a request under way is given up within a few ms, and
    // nothing more is handed over.
    ~EchoSeriesQueue();
    EchoSeriesQueue(const EchoSeriesQueue&) = delete;
    EchoSeriesQueue& operator=(const EchoSeriesQueue&) = delete;

    // Queues a series behind those asked for before; answers its ticket (never 0).
    uint64_t Add(Series series, Handlers handlers);
    // Runs `reached` on the owner thread once every series queued before it
    // has been handed over (or cancelled).
    void AddBarrier(std::function<void()> reached);
    // The series' handlers will not run (from now on); one not yet taken up
    // is never sent. Unknown or finished tickets are ignored.
    void Cancel(uint64_t ticket);
    // Series asked for whose figures have not been handed over yet.
    size_t Pending() const { return m_pOwnerSide->handlers.size(); }

private:
    struct Job {
        uint64_t ticket = 0;
        bool barrier = false;
        Series series;
    };
    // The owner thread's side: the handlers of the series not yet handed over.
    struct OwnerSide {
        std::unordered_map<uint64_t, Handlers> handlers;
        std::unordered_map<uint64_t, std::function<void()>> barriers;
    };

    void Work();
    // The series after `first` that may run with it, taken off the queue (locked).
    void TakeCompanions(const Job& first, std::vector<Job>& batch);
    void RunOne(const Job& job);
    void RunTogether(const std::vector<Job>& batch);
    void PostStarted(uint64_t ticket);
    void PostFinished(uint64_t ticket, const ICMPPingStatistics& stats, std::string failure);
    void Post(std::function<void(OwnerSide&)> task);

    PostToOwner m_post;
    LifeToken m_life;  // ended first thing in the destructor: later hand-overs do nothing
    std::shared_ptr<OwnerSide> m_pOwnerSide;
    std::unique_ptr<ICMPPingRaw> m_pEngine;  // a series alone
    ConcurrentPing m_Together;               // series run together
    uint64_t m_nNextTicket = 1;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
