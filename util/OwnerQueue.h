#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Hands a task to the thread that owns the engines, to run there later. The
// window installs one that queues onto its event loop; the task must never
// run inside the call itself (the poster may be a thread the owner joins).
using PostToOwner = std::function<void(std::function<void()> task)>;

// An owner thread without an event loop (the command-line tool, tests): tasks
// posted from any thread wait here until the owner calls RunPending.
class OwnerQueue {
public:
    OwnerQueue();

    void Post(std::function<void()> task);

    // A hook for the engines. It shares the queue's state, so a post that
    // comes after the queue is gone is harmless.
    PostToOwner Poster() const;

    // Runs queued tasks on the calling thread, in order, including tasks they
    // post. Waits up to timeoutMs for the first one when none is queued.
    // Answers how many ran.
    size_t RunPending(int timeoutMs);

private:
    struct State {
        std::mutex mutex;
        std::condition_variable posted;
        std::deque<std::function<void()>> tasks;
    };
    static void Enqueue(State& state, std::function<void()> task);

    std::shared_ptr<State> m_state;
};
