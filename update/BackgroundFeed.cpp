/*
 * Add cuts the stream into blocks of kBlockSize gathered in m_filling, and Queue hands each full
 * block to a worker thread that it starts on first use. Run consumes blocks from the front of
 * m_queued with the mutex released, so the producer can keep queueing meanwhile. Finish waits for
 * the queue to drain and then consumes the partial last block on the caller's thread. Producer,
 * worker and destructor all coordinate through one mutex and the m_changed condition variable.
 */
#include "update/BackgroundFeed.h"

#include <algorithm>

BackgroundFeed::BackgroundFeed(Consumer consumer) : m_consumer(std::move(consumer)) {
    m_filling.reserve(kBlockSize);
}

BackgroundFeed::~BackgroundFeed() {
    {
        std::lock_guard lock(m_mutex);
        m_bEnding = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundFeed::Add(const char* data, size_t size) {
    while (size > 0) {
        // Adding 1.5 MiB to an empty block first copies 1 MiB, which is queued, and leaves 0.5 MiB
        // waiting in m_filling.
        const size_t n = std::min(size, kBlockSize - m_filling.size());
        m_filling.insert(m_filling.end(), data, data + n);
        data += n;
        size -= n;
        if (m_filling.size() == kBlockSize) {
            Queue(std::move(m_filling));
            // A moved-from vector has no guaranteed state, so it is reset before capacity is
            // reserved again.
            m_filling = {};
            m_filling.reserve(kBlockSize);
        }
    }
}

void BackgroundFeed::Queue(std::vector<char> block) {
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    std::unique_lock lock(m_mutex);
    // Waking on a failure as well keeps the producer from waiting forever on a full queue that
    // nobody drains any more.
    m_changed.wait(lock, [this] { return m_queued.size() < kBlocks || m_failure; });
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_queued.push_back(std::move(block));
    lock.unlock();
    m_changed.notify_all();
}

void BackgroundFeed::Run() {
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_queued.empty() || m_bEnding; });
        // Once ending is set, the worker still consumes whatever is queued and returns only when
        // the queue is empty.
        if (m_queued.empty())
            return;
        std::vector<char> block = std::move(m_queued.front());
        lock.unlock();
        std::exception_ptr failure;
        try {
            m_consumer(block.data(), block.size());
        } catch (...) {
            failure = std::current_exception();
        }
        // Taken off the queue only now: Finish waits for an empty queue.
        lock.lock();
        m_queued.pop_front();
        if (failure) {
            m_failure = failure;
            // Dropping the rest empties the queue, which releases Finish's wait; no block after
            // the failing one is ever consumed.
            m_queued.clear();
        }
        const bool stop = bool(m_failure);
        lock.unlock();
        m_changed.notify_all();
        if (stop)
            return;
    }
}

void BackgroundFeed::Finish() {
    if (m_thread.joinable()) {
        std::unique_lock lock(m_mutex);
        // Waiting only matters once the thread exists: without it, every byte added is still in
        // m_filling.
        m_changed.wait(lock, [this] { return m_queued.empty(); });
        if (m_failure)
            std::rethrow_exception(m_failure);
    }
    if (!m_filling.empty())
        m_consumer(m_filling.data(), m_filling.size());
    m_filling.clear();
}
