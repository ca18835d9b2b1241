#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Hands the pieces of a stream to a consumer on a thread of its own, in
// order, so that the consumer's work (hashing a download) overlaps the
// producer's (receiving and writing it). The producer waits only while
// kBlocks blocks are queued. A stream shorter than one block never starts
// the thread: Finish consumes it on the caller's thread.
class BackgroundFeed {
public:
    using Consumer = std::function<void(const char* data, size_t size)>;
    static constexpr size_t kBlockSize = 1024 * 1024;
    static constexpr size_t kBlocks = 8;

    explicit BackgroundFeed(Consumer consumer);
    // Waits for the thread; what is still queued is consumed first.
    ~BackgroundFeed();
    BackgroundFeed(const BackgroundFeed&) = delete;
    BackgroundFeed& operator=(const BackgroundFeed&) = delete;

    // A consumer that failed on the thread has its error raised here (the
    // rest is not consumed) ...
    void Add(const char* data, size_t size);
    // ... or here, which returns once everything added has been consumed.
    void Finish();

private:
    void Queue(std::vector<char> block);
    void Run();

    Consumer m_consumer;
    std::vector<char> m_filling;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_queued;
    bool m_bEnding = false;
    std::exception_ptr m_failure;  // the consumer's, on the thread
    std::thread m_thread;
};
