#include "update/widgets/TfrmDownloadUpdates.h"

#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "update/AutoUpdate.h"
#include "update/HTTP.h"
#include "update/widgets/LabelPanel.h"
#include "util/HighResTimer.h"
#include "util/Utils.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/ErrorBox.h"
#include "util/widgets/QtText.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <exception>
#include <vector>

namespace {
constexpr int kClosingDelayMs = 1000;
constexpr int kPanelPoints = 8;

QProgressBar* NewProgressBar(QWidget* parent, const QRect& geometry) {
    auto* bar = new QProgressBar(parent);
    bar->setGeometry(geometry);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QGroupBox* NewGroupBox(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* box = new QGroupBox(caption, parent);
    box->setGeometry(geometry);
    QFont font = box->font();
    font.setPointSize(kPanelPoints);
    box->setFont(font);
    return box;
}
}  // namespace

TfrmDownloadUpdates::TfrmDownloadUpdates(const AutoUpdateCfg& descriptor, QWidget* parent)
    : QDialog(parent), m_pDescriptor(&descriptor) {
    CreateControls();
}

TfrmDownloadUpdates::~TfrmDownloadUpdates() {
    HTTP::Instance().SetProgressHandler({});
}

void TfrmDownloadUpdates::CreateControls() {
    setWindowTitle(QStringLiteral("Downloading updates"));
    SetFixedDialogFrame(this, 487, 225);

    GroupBox2 = NewGroupBox(this, QStringLiteral("Current File"), QRect(16, 13, 457, 101));
    m_plblAction = NewLoweredPanel(GroupBox2, QStringLiteral(" Downloading file:"), QRect(8, 18, 129, 21), kPanelPoints);
    m_plblFileSize = NewLoweredPanel(GroupBox2, QString(), QRect(176, 18, 128, 21), kPanelPoints);
    m_plblSpeed = NewLoweredPanel(GroupBox2, QString(), QRect(304, 18, 145, 21), kPanelPoints);
    m_plblCurrentFile = NewLoweredPanel(GroupBox2, QString(), QRect(8, 42, 441, 21), kPanelPoints);
    m_pProgress = NewProgressBar(GroupBox2, QRect(8, 66, 441, 21));

    GroupBox1 = NewGroupBox(this, QStringLiteral("File Progress"), QRect(16, 133, 457, 79));
    m_plblFileProgress =
        NewLoweredPanel(GroupBox1, QStringLiteral(" Downloaded files:"), QRect(8, 21, 177, 21), kPanelPoints);
    m_pProgressNumFiles = NewProgressBar(GroupBox1, QRect(8, 45, 441, 21));

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kClosingDelayMs);
    connect(m_pTimer, &QTimer::timeout, this, &TfrmDownloadUpdates::m_pTimerTimer);
}

void TfrmDownloadUpdates::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The run starts from the dialog's own modal loop, once the dialog is on the screen.
    if (!m_bStarted)
        QTimer::singleShot(0, this, &TfrmDownloadUpdates::FormActivate);
}

void TfrmDownloadUpdates::FormActivate() {
    if (m_bStarted)
        return;
    m_bStarted = true;
    QCoreApplication::processEvents();
    try {
        DownloadAll();
        m_bFailed = false;
    } catch (const std::exception& e) {
        ShowErrorBox(this, "Unable to download update details !\r\nError: " + std::string(e.what()));
    } catch (...) {
        ShowErrorBox(this, "Unable to download update details !\r\nError: Unhandled exception");
    }
    m_pTimer->start();
}

void TfrmDownloadUpdates::DownloadAll() {
    m_pSpeedTimer = std::make_unique<HighResTimer>();
    HTTP& http = HTTP::Instance();
    http.SetProgressHandler([this](int code, uint32_t position, uint32_t maximum) {
        DownloadProgress(code, position, maximum);
    });

    const std::vector<AutoUpdateFile> files = m_pDescriptor->GetLatestVersion().GetDownloadList();
    const int total = int(files.size());
    ShowFileCount(0, total);
    int done = 0;
    for (const AutoUpdateFile& file : files) {
        ShowFileProgress(0, uint32_t(m_pProgress->maximum()));
        ShowCurrentFile(" " + file.m_sFileName);
        if (!CreateDirectoryTree(file.m_sDownloadPath, FILE_ATTRIBUTE_HIDDEN))
            throw KordaxError("Unable to create directory tree for file path: " + file.m_sDownloadPath);
        http.GetToFile(file.m_sWwwPath + file.m_sFileName, file.m_sDownloadPath + file.m_sFileName);
        const auto full = uint32_t(m_pProgress->maximum());
        ShowFileProgress(full, full);
        ShowFileCount(++done, total);
        QCoreApplication::processEvents();
    }

    ShowCurrentFile("");
    ShowFileSize(0);
    ShowSpeed("");
    ShowFileProgress(0, uint32_t(m_pProgress->maximum()));
    m_plblAction->setText(QStringLiteral(" Done"));
    m_plblAction->repaint();
}

void TfrmDownloadUpdates::DownloadProgress(int code, uint32_t position, uint32_t maximum) {
    // Called from inside a transfer: nothing may escape into the client.
    RunGuarded(this, [&] {
        if (code == kHttpReceiveBegin) {
            m_pSpeedTimer->Start();
            ShowSpeed("");
            ShowFileSize(maximum);
            m_plblAction->setText(QStringLiteral(" Downloading file:"));
            m_plblAction->repaint();
        } else if (code == kHttpReceived || code == kHttpReceiveEnd) {
            const int32_t elapsed = m_pSpeedTimer->ElapsedMs();
            if (position >= 1 && elapsed >= 1)
                ShowSpeed(SpeedText(position, elapsed));
        }
        ShowFileProgress(position, maximum);
    });
}

void TfrmDownloadUpdates::m_pTimerTimer() {
    m_pTimer->stop();
    close();
}

void TfrmDownloadUpdates::ShowFileCount(int done, int total) {
    m_pProgressNumFiles->setRange(0, total);
    m_pProgressNumFiles->setValue(done);
    m_pProgressNumFiles->repaint();
    m_plblFileProgress->setText(QStringLiteral(" Downloaded files: %1/%2").arg(done).arg(total));
    m_plblFileProgress->repaint();
}

void TfrmDownloadUpdates::ShowFileProgress(uint32_t position, uint32_t maximum) {
    // A size the server did not announce leaves an empty bar that fills when the file is done,
    // instead of Qt's busy animation for an empty range.
    const int top = maximum == 0 ? 1 : int(std::min<uint32_t>(maximum, INT_MAX));
    m_pProgress->setRange(0, top);
    m_pProgress->setValue(int(std::min<uint32_t>(position, uint32_t(top))));
    m_pProgress->repaint();
}

void TfrmDownloadUpdates::ShowCurrentFile(const std::string& text) {
    m_plblCurrentFile->setText(ToQString(text));
    m_plblCurrentFile->repaint();
}

void TfrmDownloadUpdates::ShowFileSize(uint32_t bytes) {
    // Kilobytes of 1024 bytes, rounded to the nearest whole one.
    const auto kilobytes = uint32_t(double(bytes) / 1024.0 + 0.5);
    m_plblFileSize->setText(bytes == 0 ? QString() : QStringLiteral(" FileSize: %1 KB").arg(kilobytes));
    m_plblFileSize->repaint();
}

void TfrmDownloadUpdates::ShowSpeed(const std::string& text) {
    m_plblSpeed->setText(text.empty() ? QString() : ToQString(" Speed: " + text + " KB/sec"));
    m_plblSpeed->repaint();
}

std::string TfrmDownloadUpdates::SpeedText(uint32_t bytes, int32_t elapsedMs) {
    return QString::number(double(bytes) / double(elapsedMs), 'f', 2).toStdString();
}
