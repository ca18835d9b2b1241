/*
 * Runs one download of the latest release's files behind a modal dialog. Showing the dialog queues
 * FormActivate, which starts a worker thread running DownloadRelease. On that thread, a Reporter
 * posts each display step through m_poster to the window's thread, and the worker ends by posting
 * RunEnded. RunEnded marks the run ended and joins the worker, then rejects at once after a
 * cancel, or shows the outcome and starts a timer that closes the dialog. Until then, Cancel,
 * Escape and the close box only request a cancel through m_cancel.
 */
#include "update/widgets/TfrmDownloadUpdates.h"

#include "util/widgets/ObjectNames.h"

#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "update/AutoUpdate.h"
#include "update/HTTP.h"
#include "update/UpdateDownload.h"
#include "update/UpdateTrust.h"
#include "update/widgets/LabelPanel.h"
#include "util/Utils.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/ErrorBox.h"
#include "util/widgets/QtText.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <vector>

namespace {
// How long the outcome stays on screen before the timer closes the dialog, and the height added
// below the frame for the Cancel row.
constexpr int kClosingDelayMs = 1000;
constexpr int kCancelRowHeight = 34;
constexpr int kPanelPoints = 8;

QProgressBar* NewProgressBar(QWidget* parent, const QRect& geometry) {
    auto* bar = new QProgressBar(parent);
    bar->setGeometry(geometry);
    // A 0 to 100 start; ShowFileProgress re-ranges the file bar and ShowFileCount the count bar.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QGroupBox* NewGroupBox(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* box = new QGroupBox(caption, parent);
    box->setGeometry(geometry);
    QFont font = box->font();
    font.setPointSize(DesktopPoints(kPanelPoints));
    box->setFont(font);
    return box;
}
}  // namespace

// Hands the download's reports from the worker to the window's thread.
class TfrmDownloadUpdates::Reporter : public UpdateDownloadObserver {
public:
    explicit Reporter(TfrmDownloadUpdates& dialog) : m_dialog(dialog) {}

    void FileCount(int done, int total) override {
        // Each report is copied into a step that runs later on the window's thread, so the file
        // name is captured by value, since the step outlives this call.
        m_dialog.Post([d = &m_dialog, done, total] { d->ShowFileCount(done, total); });
    }
    void FileStarted(const AutoUpdateFile& file) override {
        m_dialog.Post([d = &m_dialog, name = file.m_sFileName] {
            d->ShowFileProgress(0, uint32_t(d->m_pProgress->maximum()));
            d->ShowCurrentFile(" " + name);
        });
    }
    void Progress(int code, uint32_t position, uint32_t maximum) override {
        // Only mid-transfer kHttpReceived steps are marked as progress and may be replaced by a
        // newer one; begin and end reports always run.
        m_dialog.Post([d = &m_dialog, code, position, maximum] { d->DownloadProgress(code, position, maximum); },
                      code == kHttpReceived);
    }
    void FileFinished(const AutoUpdateFile& file, const UpdateProof& proof) override {
        m_dialog.Post([d = &m_dialog, name = file.m_sFileName, how = VerificationName(proof.how)] {
            const auto full = uint32_t(d->m_pProgress->maximum());
            // Cleared first so the full bar shows the bare percentage, not a stale time left.
            d->m_sTimeLeft.clear();
            d->ShowFileProgress(full, full);
            d->ShowVerified(name, how);
        });
    }

private:
    TfrmDownloadUpdates& m_dialog;
};

TfrmDownloadUpdates::TfrmDownloadUpdates(const AutoUpdateCfg& descriptor, const UpdateTrust& trust, QWidget* parent)
    : QDialog(parent), m_pDescriptor(&descriptor), m_pTrust(&trust) {
    CreateControls();
    GrowForDesktopFont(this);
    // Tests and tools find the controls by their members' names.
    NameObjects({KORDAX_NAME(GroupBox2), KORDAX_NAME(GroupBox1), KORDAX_NAME(m_plblAction), KORDAX_NAME(m_plblFileSize),
                 KORDAX_NAME(m_plblSpeed), KORDAX_NAME(m_plblCurrentFile), KORDAX_NAME(m_pProgress),
                 KORDAX_NAME(m_plblFileProgress), KORDAX_NAME(m_pProgressNumFiles), KORDAX_NAME(m_plblVerified),
                 KORDAX_NAME(m_pcmdCancel), KORDAX_NAME(m_pTimer)});
}

TfrmDownloadUpdates::~TfrmDownloadUpdates() {
    // Order matters: ending m_life first drops steps still queued for this dialog; the cancel
    // makes a running transfer return; the join waits until the worker no longer touches the
    // members; only then is the client's handler cleared.
    m_life.End();
    m_cancel.Cancel();
    if (m_worker.joinable())
        m_worker.join();
    HTTP::Instance().SetProgressHandler({});
}

void TfrmDownloadUpdates::CreateControls() {
    setWindowTitle(tr("Downloading updates"));
    SetFixedDialogFrame(this, 487, 225);

    GroupBox2 = NewGroupBox(this, tr("Current File"), QRect(16, 13, 457, 101));
    m_plblAction = NewLoweredPanel(GroupBox2, tr(" Downloading file:"), QRect(8, 18, 129, 21), kPanelPoints);
    m_plblFileSize = NewLoweredPanel(GroupBox2, QString(), QRect(176, 18, 128, 21), kPanelPoints);
    m_plblSpeed = NewLoweredPanel(GroupBox2, QString(), QRect(304, 18, 145, 21), kPanelPoints);
    m_plblCurrentFile = NewLoweredPanel(GroupBox2, QString(), QRect(8, 42, 441, 21), kPanelPoints);
    m_pProgress = NewProgressBar(GroupBox2, QRect(8, 66, 441, 21));

    GroupBox1 = NewGroupBox(this, tr("File Progress"), QRect(16, 133, 457, 79));
    m_plblFileProgress = NewLoweredPanel(GroupBox1, tr(" Downloaded files:"), QRect(8, 21, 177, 21), kPanelPoints);
    m_pProgressNumFiles = NewProgressBar(GroupBox1, QRect(8, 45, 441, 21));
    m_plblVerified = new QLabel(GroupBox1);
    m_plblVerified->setGeometry(191, 21, 258, 21);
    m_plblVerified->setTextFormat(Qt::PlainText);
    // The file's progress in figures on its bar: the share done and the time left.
    m_pProgress->setTextVisible(true);
    m_pProgress->setAlignment(Qt::AlignCenter);

    // Below the specified frame: the one way to stop a download that is not a window's edge.
    setFixedHeight(height() + kCancelRowHeight);
    m_pcmdCancel = new QPushButton(tr("&Cancel"), this);
    m_pcmdCancel->setGeometry(398, 222, 75, 25);
    m_pcmdCancel->setToolTip(tr("Stop the download; nothing is installed"));
    connect(m_pcmdCancel, &QPushButton::clicked, this, &TfrmDownloadUpdates::m_pcmdCancelClick);

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kClosingDelayMs);
    connect(m_pTimer, &QTimer::timeout, this, &TfrmDownloadUpdates::m_pTimerTimer);
}

// A zero-delay single shot runs FormActivate after the show is processed; a second show before
// that queues another call, which FormActivate's own check turns away.
void TfrmDownloadUpdates::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The run starts from the dialog's own modal loop, once the dialog is on the screen.
    if (!m_bStarted)
        QTimer::singleShot(0, this, &TfrmDownloadUpdates::FormActivate);
}

void TfrmDownloadUpdates::FormActivate() {
    // m_bCancelled is set here only by HoldRun or by a Cancel clicked before the start, and either
    // one keeps the run from starting.
    if (m_bStarted || m_bCancelled)
        return;
    m_bStarted = true;
    // The thread captures this; it is joined in RunEnded or, if the run never got there, in the
    // destructor.
    m_worker = std::thread([this] { DownloadAll(); });
}

void TfrmDownloadUpdates::DownloadAll() {
    bool ok = false, cancelled = false;
    std::string error;
    try {
        Reporter reporter(*this);
        DownloadRelease(m_pDescriptor->GetLatestVersion().GetDownloadList(), HTTP::Instance(), *m_pTrust, &m_cancel,
                        reporter);
        ok = true;
    } catch (const HttpCancelled&) {
        cancelled = true;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
    }
    // The worker's last act: the outcome is copied into a step for the window's thread.
    Post([this, ok, cancelled, error] { RunEnded(ok, cancelled, error); });
}

void TfrmDownloadUpdates::RunEnded(bool ok, bool cancelled, const std::string& error) {
    // Set first, so from here on reject and closeEvent close the dialog normally instead of
    // cancelling.
    m_bEnded = true;
    // The worker has nothing left to do after posting this step, so the join ends quickly.
    if (m_worker.joinable())
        m_worker.join();
    m_pcmdCancel->setEnabled(false);
    // A Cancel click counts even when the transfer finished first; the dialog then closes at once,
    // without the timer.
    if (cancelled || m_bCancelled) {
        m_bCancelled = true;
        QDialog::reject();
        return;
    }
    if (ok) {
        ShowCurrentFile("");
        ShowFileSize(0);
        ShowSpeed("");
        ShowFileProgress(0, uint32_t(m_pProgress->maximum()));
        m_plblAction->setText(tr(" Done"));
        m_plblAction->repaint();
        // Nothing is under way any more: no empty panels and no empty bar.
        for (QWidget* empty : {static_cast<QWidget*>(m_plblCurrentFile), static_cast<QWidget*>(m_plblFileSize),
                               static_cast<QWidget*>(m_plblSpeed), static_cast<QWidget*>(m_pProgress)})
            empty->hide();
        // The one place m_bFailed is cleared; a run that ended with an error keeps it true.
        m_bFailed = false;
    } else {
        ShowErrorBox(this, FromQString(tr("Unable to download update details !\r\nError: %1")
                                           .arg(error.empty() ? tr("Unhandled exception") : ToQString(error))));
    }
    // Both outcomes stay up for kClosingDelayMs before m_pTimerTimer closes the window.
    m_pTimer->start();
}

void TfrmDownloadUpdates::m_pcmdCancelClick() {
    if (m_bEnded)
        return;
    m_bCancelled = true;
    // Before the start there is no worker to stop, so the dialog closes straight away.
    if (!m_bStarted) {
        QDialog::reject();
        return;
    }
    // During a run this only asks the transfer to stop; RunEnded closes the dialog when the worker
    // reports back.
    m_pcmdCancel->setEnabled(false);
    m_plblAction->setText(tr(" Cancelling..."));
    m_cancel.Cancel();
}

void TfrmDownloadUpdates::reject() {
    // Once the run has ended, the window closes as any other.
    if (m_bEnded)
        QDialog::reject();
    else
        m_pcmdCancelClick();
}

void TfrmDownloadUpdates::closeEvent(QCloseEvent* event) {
    if (m_bEnded) {
        QDialog::closeEvent(event);
        return;
    }
    // While the run goes on, the close is refused and turned into a cancel request.
    event->ignore();
    m_pcmdCancelClick();
}

void TfrmDownloadUpdates::DownloadProgress(int code, uint32_t position, uint32_t maximum) {
    // Called from inside a transfer: nothing may escape into the client.
    RunGuarded(this, [&] {
        // A new file begins: restart the speed clock, show the announced size, and clear the
        // previous file's speed and time left.
        if (code == kHttpReceiveBegin) {
            m_SpeedStart = MonoNow();
            ShowSpeed("");
            ShowFileSize(maximum);
            m_plblAction->setText(tr(" Downloading file:"));
            m_plblAction->repaint();
            m_sTimeLeft.clear();
        } else if (code == kHttpReceived || code == kHttpReceiveEnd) {
            const int32_t elapsed = ElapsedMs(m_SpeedStart);
            // Both must be at least 1, so SpeedText never divides by zero and no speed shows
            // before anything has arrived.
            if (position >= 1 && elapsed >= 1)
                ShowSpeed(SpeedText(position, elapsed));
            // At the end of a file there is no time left to show.
            m_sTimeLeft = code == kHttpReceiveEnd ? std::string() : TimeLeftText(position, maximum, elapsed);
        }
        ShowFileProgress(position, maximum);
    });
}

void TfrmDownloadUpdates::m_pTimerTimer() {
    m_pTimer->stop();
    close();
}

void TfrmDownloadUpdates::ShowFileCount(int done, int total) {
    // The range is the total file count, so 2 done of 5 fills two fifths of the bar.
    m_pProgressNumFiles->setRange(0, total);
    m_pProgressNumFiles->setValue(done);
    m_pProgressNumFiles->repaint();
    m_plblFileProgress->setText(tr(" Downloaded files: %1/%2").arg(done).arg(total));
    m_plblFileProgress->repaint();
}

void TfrmDownloadUpdates::ShowFileProgress(uint32_t position, uint32_t maximum) {
    // A size the server did not announce leaves an empty bar that fills when the file is done,
    // instead of Qt's busy animation for an empty range.
    const int top = maximum == 0 ? 1 : int(std::min<uint32_t>(maximum, INT_MAX));
    m_pProgress->setRange(0, top);
    m_pProgress->setValue(int(std::min<uint32_t>(position, uint32_t(top))));
    // Qt puts the share done in place of %p.
    //: %p% is the share of the file done ("50%"), %1 the time left ("12 s left").
    m_pProgress->setFormat(maximum == 0          ? QString()
                           : m_sTimeLeft.empty() ? QStringLiteral("%p%")
                                                 : tr("%p%  \u00b7  %1").arg(ToQString(m_sTimeLeft)));
    m_pProgress->repaint();
}

void TfrmDownloadUpdates::ShowCurrentFile(const std::string& text) {
    m_plblCurrentFile->setText(ToQString(text));
    m_plblCurrentFile->repaint();
}

void TfrmDownloadUpdates::ShowFileSize(uint32_t bytes) {
    // Kilobytes of 1024 bytes, rounded to the nearest whole one.
    const auto kilobytes = uint32_t(double(bytes) / 1024.0 + 0.5);
    m_plblFileSize->setText(bytes == 0 ? QString() : tr(" FileSize: %1 KB").arg(kilobytes));
    m_plblFileSize->repaint();
}

void TfrmDownloadUpdates::ShowSpeed(const std::string& text) {
    m_plblSpeed->setText(text.empty() ? QString() : tr(" Speed: %1 KB/sec").arg(ToQString(text)));
    m_plblSpeed->repaint();
}

std::string TfrmDownloadUpdates::TimeLeftText(uint32_t position, uint32_t maximum, int32_t elapsedMs) {
    // These cases also keep the division below from dividing by zero and keep maximum - position
    // from wrapping.
    if (maximum == 0 || position == 0 || position >= maximum || elapsedMs < 1)
        return {};
    // Whole seconds, rounded up: a file never has "0 s left" while it still comes.
    const double rest = double(maximum - position) * double(elapsedMs) / double(position);
    const auto seconds = int64_t(std::ceil(rest / 1000.0));
    if (seconds < 60)
        return FromQString(tr("%1 s left").arg(seconds));
    // For example, 200 s gives "3 min 20 s left", and 3725 s gives "1 h 2 min left", dropping the
    // seconds.
    if (seconds < 3600)
        return FromQString(tr("%1 min %2 s left").arg(seconds / 60).arg(seconds % 60));
    return FromQString(tr("%1 h %2 min left").arg(seconds / 3600).arg(seconds / 60 % 60));
}

void TfrmDownloadUpdates::ShowVerified(const std::string& name, const char* how) {
    m_vVerified.emplace_back(name, how);
    // A check mark per file that arrived and checked; every file with how it
    // checked in the tip.
    QString marks;
    QString tip;
    for (const auto& [file, checked] : m_vVerified) {
        marks += QStringLiteral(" \u2713 ") + ToQString(file);
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("\u2713 ") + ToQString(file) +
               (checked.empty() ? QString() : QStringLiteral(" (") + ToQString(checked) + ')');
    }
    // Eliding on the left keeps the latest files, which sit at the end, visible when the marks
    // outgrow the label.
    m_plblVerified->setText(m_plblVerified->fontMetrics().elidedText(marks, Qt::ElideLeft, m_plblVerified->width()));
    m_plblVerified->setToolTip(tip);
    m_plblVerified->setAccessibleName(tr("Verified files"));
    m_plblVerified->setAccessibleDescription(tip);
    m_plblVerified->repaint();
}

std::string TfrmDownloadUpdates::SpeedText(uint32_t bytes, int32_t elapsedMs) {
    // Bytes per millisecond equal kilobytes of 1000 bytes per second: 51200 bytes in 1000 ms gives
    // "51.20".
    return QString::number(double(bytes) / double(elapsedMs), 'f', 2).toStdString();
}
