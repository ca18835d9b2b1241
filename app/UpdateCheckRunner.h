#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class BackgroundTask;
class HttpCancel;
class QWidget;
class QtUpdatePrompts;
class UpdateCheck;
class WaitCursor;
struct UpdateFindings;

// The window's update check as a service: made from the settings when it
// starts, the site read on a thread of its own while the window goes on, its
// findings shown over the host's window when they are in, and the hand-over
// told to the host. One check at a time.
class UpdateCheckRunner : public QObject {
public:
    struct Host {
        QWidget* window = nullptr;                                  // the prompts show over it
        std::function<void()> saveChangesOnExit;                    // before the program ends for the updater
        std::function<void()> endForUpdate;                         // the updater runs: the program must end
        std::function<void(const std::function<void()>&)> guarded;  // runs a body, its failure shown
        // A check the user asked for is waiting on the site (true), or its
        // wait is over and its findings come (false). Optional.
        std::function<void(bool)> waiting;
    };

    UpdateCheckRunner(Host host, QObject* parent = nullptr);
    // A check still reading the site is stopped, and its thread ends first.
    ~UpdateCheckRunner() override;

    // Prepare, then Run; a check already running is made interactive instead
    // (its findings shown as the button's would be).
    void Start(bool silent);
    // The checker made from the settings (which sets the HTTP client's time-out
    // and proxy), read in their order: a missing one raises.
    void Prepare(bool silent);
    // Reads the site of the check prepared, off the window's thread.
    void Run();
    // Stops a running check at once; it shows nothing.
    void Cancel();
    bool Running() const;

private:
    void Investigated();
    void TellWaiting(bool waiting);

    Host m_host;
    std::unique_ptr<QtUpdatePrompts> m_pPrompts;
    std::unique_ptr<UpdateCheck> m_pCheck;
    std::unique_ptr<HttpCancel> m_pCancel;
    std::unique_ptr<UpdateFindings> m_pFindings;
    std::unique_ptr<WaitCursor> m_pWait;
    std::unique_ptr<BackgroundTask> m_pTask;
    bool m_bSilent = true;
    bool m_bToldWaiting = false;
};
