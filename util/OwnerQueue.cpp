/*
 * A mutex-guarded task deque held in a shared_ptr, so hooks from Poster keep it alive; posts
 * append and signal, and the owner drains the deque with RunPending.
 */
#include "util/OwnerQueue.h"

#include <chrono>

OwnerQueue::OwnerQueue() : m_state(std::make_shared<State>()) {}

void OwnerQueue::Enqueue(State& state, std::function<void()> task) {
    {
        std::lock_guard lock(state.mutex);
        state.tasks.push_back(std::move(task));
    }
    state.posted.notify_one();
}

void OwnerQueue::Post(std::function<void()> task) {
    Enqueue(*m_state, std::move(task));
}

PostToOwner OwnerQueue::Poster() const {
    return [state = m_state](std::function<void()> task) { Enqueue(*state, std::move(task)); };
}

size_t OwnerQueue::RunPending(int timeoutMs) {
    size_t ran = 0;
    std::unique_lock lock(m_state->mutex);
    // Nothing waits when tasks are already queued or timeoutMs is zero or less; the predicate
    // guards against spurious wake-ups.
    if (m_state->tasks.empty() && timeoutMs > 0)
        m_state->posted.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [this] { return !m_state->tasks.empty(); });
    while (!m_state->tasks.empty()) {
        std::function<void()> task = std::move(m_state->tasks.front());
        m_state->tasks.pop_front();
        // The lock is released while a task runs so that the task can post without deadlock; tasks
        // it posts are picked up by this same loop.
        lock.unlock();
        task();
        ++ran;
        lock.lock();
    }
    return ran;
}
