#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <thread>

// One blocking piece of work (a network request) on a thread of its own,
// whose end is handed back to the thread of this object (the window's): the
// window never waits on the network. The work must not touch widgets; done
// runs on this object's thread with the work's failure, or null. Destroying
// the object waits for the thread, so whoever owns it stops the work first
// (an HttpCancel) and done does not run then.
class BackgroundTask : public QObject {
public:
    explicit BackgroundTask(QObject* parent = nullptr);
    ~BackgroundTask() override;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // One run at a time: a second start before done has run fails.
    void Start(std::function<void()> work, std::function<void(std::exception_ptr failure)> done);
    bool Running() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
};
