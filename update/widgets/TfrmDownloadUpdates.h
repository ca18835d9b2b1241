#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

class AutoUpdateCfg;
class HighResTimer;
class QGroupBox;
class QLabel;
class QProgressBar;
class QTimer;

// The download dialog of a hand-over: at its first activation it fetches the
// files of the latest release (the updater, the added files, the extra
// programs) into the staging folder through the program's HTTP client,
// showing the current file, its size, the speed and the file count. About a
// second after the run ended, well or badly, it closes itself; m_bFailed then
// tells whether a file did not arrive.
class TfrmDownloadUpdates : public QDialog {
    Q_OBJECT

public:
    // The descriptor is not owned; it must outlive the dialog.
    explicit TfrmDownloadUpdates(const AutoUpdateCfg& descriptor, QWidget* parent = nullptr);
    // Clears the HTTP client's progress handler.
    ~TfrmDownloadUpdates() override;

    const AutoUpdateCfg* m_pDescriptor;
    std::unique_ptr<HighResTimer> m_pSpeedTimer;
    bool m_bFailed = true;
    bool m_bStarted = false;

    QGroupBox* GroupBox2 = nullptr;
    QLabel* m_plblAction = nullptr;
    QLabel* m_plblFileSize = nullptr;
    QLabel* m_plblSpeed = nullptr;
    QLabel* m_plblCurrentFile = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* m_plblFileProgress = nullptr;
    QProgressBar* m_pProgressNumFiles = nullptr;
    QTimer* m_pTimer = nullptr;

    // The run: the first activation only; later ones, also during the run, do nothing.
    void FormActivate();
    // The HTTP client's progress handler (codes 0 to 5 of the client).
    void DownloadProgress(int code, uint32_t position, uint32_t maximum);
    // Closes the dialog once the run has ended.
    void m_pTimerTimer();

    // Each display routine repaints its control at once: no window messages
    // are processed while a file is being received.
    void ShowFileCount(int done, int total);
    void ShowFileProgress(uint32_t position, uint32_t maximum);
    void ShowCurrentFile(const std::string& text);
    void ShowFileSize(uint32_t bytes);  // 0 shows nothing
    void ShowSpeed(const std::string& text);  // "" shows nothing

    // Bytes per millisecond, shown as kilobytes (of 1000 bytes) per second with two decimals.
    static std::string SpeedText(uint32_t bytes, int32_t elapsedMs);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void DownloadAll();
};
