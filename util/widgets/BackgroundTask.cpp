/*
 * Runs the work on a std::thread, turns any exception into an exception_ptr, and queues done to
 * this object's thread, where the thread is joined before done runs.
 */
#include "util/widgets/BackgroundTask.h"

#include "platform/KordaxError.h"

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent) {}

BackgroundTask::~BackgroundTask() {
    // Blocks until the work ends; the done queued to this object is dropped with it.
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundTask::Start(std::function<void()> work, std::function<void(std::exception_ptr failure)> done) {
    if (m_thread.joinable())
        throw KordaxError("A background task is still running !");
    m_thread = std::thread([this, work = std::move(work), done = std::move(done)]() mutable {
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued to this object: dropped if it is gone by then (it waited for this thread).
        QMetaObject::invokeMethod(
            this,
            [this, failure, done = std::move(done)] {
                // Joined before done, so done may start the next task.
                m_thread.join();
                done(failure);
            },
            Qt::QueuedConnection);
    });
}
