#pragma once

#include "platform/Clock.h"
#include "update/HTTP.h"
#include "util/CoalescingPoster.h"
#include "util/LifeToken.h"
#include "util/widgets/QtPoster.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class AutoUpdateCfg;
class QPushButton;
class UpdateTrust;
class QGroupBox;
class QLabel;
class QProgressBar;
class QTimer;

// The download dialog of a hand-over: at its first activation it fetches and
// verifies the files of the latest release (the updater, the added files, the
// extra programs) into the staging folder through the program's HTTP client,
// showing the current file, its size, the speed and the file count. The
// transfers run on a thread of their own, so the window stays responsive;
// its close box, Escape and Cancel stop them. About a second after the run
// ended, well or badly, it closes itself; a cancelled run closes at once.
// Failed() then tells whether a file did not arrive, Cancelled() whether
// the user stopped the run.
class TfrmDownloadUpdates : public QDialog {
    Q_OBJECT

public:
    // The descriptor and the trust are not owned; they must outlive the dialog.
    TfrmDownloadUpdates(const AutoUpdateCfg& descriptor, const UpdateTrust& trust, QWidget* parent = nullptr);
    // Stops a run that is still going and clears the HTTP client's progress handler.
    ~TfrmDownloadUpdates() override;

    // The run: the first activation only; later ones, also during the run, do nothing.
    void FormActivate();
    // The HTTP client's progress handler (codes 0 to 5 of the client).
    void DownloadProgress(int code, uint32_t position, uint32_t maximum);
    // Closes the dialog once the run has ended.
    void m_pTimerTimer();
    // Stops the run; the dialog closes once the transfer has let go.
    void m_pcmdCancelClick();

    // Each display routine repaints its control at once.
    void ShowFileCount(int done, int total);
    void ShowFileProgress(uint32_t position, uint32_t maximum);
    void ShowCurrentFile(const std::string& text);
    void ShowFileSize(uint32_t bytes);        // 0 shows nothing
    void ShowSpeed(const std::string& text);  // "" shows nothing

    // Bytes per millisecond, shown as kilobytes (of 1000 bytes) per second with two decimals.
    static std::string SpeedText(uint32_t bytes, int32_t elapsedMs);
    // The time the rest of a file takes at the speed so far, in the player's
    // language: "12 s left", "3 min 20 s left"; "" while it cannot be told (no
    // size, no speed yet).
    static std::string TimeLeftText(uint32_t position, uint32_t maximum, int32_t elapsedMs);
    // A file arrived and checked: its mark in the list of verified files.
    void ShowVerified(const std::string& name, const char* how);

    // Escape and the close box cancel a run that is going.
    void reject() override;

    // The run is not started when the dialog shows: a look at the dialog alone.
    void HoldRun() { m_bCancelled = true; }

    // What the dialog came to.
    bool Failed() const { return m_bFailed; }
    bool Started() const { return m_bStarted; }
    bool Cancelled() const { return m_bCancelled; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const AutoUpdateCfg* m_pDescriptor;
    const UpdateTrust* m_pTrust;
    MonoTime m_SpeedStart;  // when the file under way began to arrive
    bool m_bFailed = true;
    bool m_bStarted = false;
    bool m_bCancelled = false;

    // Tests find the controls by their members' names (Find<QPushButton>(dialog, "m_pcmdOk")).
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* m_plblAction = nullptr;
    QLabel* m_plblFileSize = nullptr;
    QLabel* m_plblSpeed = nullptr;
    QLabel* m_plblCurrentFile = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_plblFileProgress = nullptr;
    QProgressBar* m_pProgressNumFiles = nullptr;
    QLabel* m_plblVerified = nullptr;  // a mark per file whose signature (or https) has checked
    std::vector<std::pair<std::string, std::string>> m_vVerified;  // each file, and how it checked
    std::string m_sTimeLeft;
    QPushButton* m_pcmdCancel = nullptr;
    QTimer* m_pTimer = nullptr;

    class Reporter;
    void CreateControls();
    // The transfers, on the worker thread.
    void DownloadAll();
    // Runs a display step on the window's thread, in the order posted. A
    // progress step replaces a progress step still waiting, so a fast
    // transfer cannot flood the window.
    void Post(std::function<void()> step, bool progress = false) { m_poster.Post(std::move(step), progress); }
    void RunEnded(bool ok, bool cancelled, const std::string& error);
    bool Running() const { return m_bStarted && !m_bEnded; }

    bool m_bEnded = false;
    HttpCancel m_cancel;
    std::thread m_worker;
    LifeToken m_life;  // ended first thing in the destructor: no display step runs after it
    CoalescingPoster m_poster{QtPoster(), m_life.Watcher()};
};
