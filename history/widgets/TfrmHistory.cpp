/*
 * A dialog showing one server's history in a HistoryChart, with a line of figures under it, for
 * the last ten minutes, the last hour or everything kept, and exporting it as CSV or PNG. The two
 * short ranges take samples from Source::recent and are drawn again every two seconds. All reads
 * the history file through Source::all on a BackgroundTask into bins once per choice, and the
 * result is dropped if another range was chosen meanwhile. Exports run under RunGuarded, and a CSV
 * of All is written on the background task, line by line.
 */
#include "history/widgets/TfrmHistory.h"

#include "history/ChartBins.h"
#include "history/HistoryStats.h"
#include "history/HistoryText.h"
#include "history/widgets/HistoryChart.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "util/widgets/BackgroundTask.h"
#include "util/widgets/EngineWords.h"
#include "util/widgets/ErrorBox.h"
#include "util/widgets/QtText.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {
// The spans of the two ranges that follow the clock.
constexpr int64_t kTenMinutesMs = 10 * 60 * 1000;
constexpr int64_t kHourMs = 60 * 60 * 1000;
// All's columns, more than any screen's pixels: the chart merges them to its width.
constexpr int kAllColumns = 4096;
}  // namespace

// The title is the name, or the address when the name is empty, and "name (address)" when both
// exist, with control characters removed. m_sTitle is built from m_sName, so m_sName must be
// declared before it in the class.
TfrmHistory::TfrmHistory(QWidget* owner, const std::string& name, const std::string& address, Source source)
    : QDialog(owner), m_source(std::move(source)), m_sName(WithoutControls(ToQString(name.empty() ? address : name))),
      m_sTitle(name.empty() ? m_sName : m_sName + QStringLiteral(" (") + WithoutControls(ToQString(address)) + ')') {
    setWindowTitle(tr("History - %1").arg(m_sTitle));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    auto* column = new QVBoxLayout(this);
    auto* ranges = new QHBoxLayout;
    // Range buttons are checkable and never the default button, so Enter does not press one.
    auto addRange = [&](const QString& caption, const QString& tip) {
        auto* button = new QPushButton(caption, this);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setToolTip(tip);
        ranges->addWidget(button);
        return button;
    };
    m_pcmdTenMinutes = addRange(tr("&10 minutes"), tr("The last ten minutes (Alt+1)"));
    m_pcmdHour = addRange(tr("1 &hour"), tr("The last hour (Alt+H)"));
    m_pcmdAll = addRange(tr("&All"), tr("Everything kept, the history file included (Alt+A)"));
    // Exclusive, so only one range is lit at a time; ShowRange also sets each button, since it is
    // called from code too.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QPushButton* b : {m_pcmdTenMinutes, m_pcmdHour, m_pcmdAll})
        group->addButton(b);
    ranges->addStretch(1);
    m_pcmdCsv = new QPushButton(tr("Export &CSV..."), this);
    m_pcmdPng = new QPushButton(tr("Export &PNG..."), this);
    m_pcmdClose = new QPushButton(tr("Close"), this);
    for (QPushButton* b : {m_pcmdCsv, m_pcmdPng, m_pcmdClose}) {
        b->setAutoDefault(false);
        ranges->addWidget(b);
    }
    m_pcmdClose->setToolTip(tr("Close (Esc)"));
    column->addLayout(ranges);

    m_pChart = new HistoryChart(this);
    m_pChart->setObjectName(QStringLiteral("m_pChart"));
    m_pChart->setAccessibleName(tr("History chart"));
    column->addWidget(m_pChart, 1);
    m_plblFigures = new QLabel(this);
    m_plblFigures->setTextFormat(Qt::PlainText);
    m_plblFigures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_plblFigures);

    connect(m_pcmdTenMinutes, &QPushButton::clicked, this, [this] { ShowRange(Range::TenMinutes); });
    connect(m_pcmdHour, &QPushButton::clicked, this, [this] { ShowRange(Range::Hour); });
    connect(m_pcmdAll, &QPushButton::clicked, this, [this] { ShowRange(Range::All); });
    connect(m_pcmdCsv, &QPushButton::clicked, this, [this] { AskAndExport(true); });
    connect(m_pcmdPng, &QPushButton::clicked, this, [this] { AskAndExport(false); });
    connect(m_pcmdClose, &QPushButton::clicked, this, &QDialog::close);

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(2000);
    // Every two seconds the two short ranges follow the clock; All is read once and left as it is.
    connect(m_pTimer, &QTimer::timeout, this, [this] {
        if (m_range != Range::All)
            Refresh();
    });
    m_pTimer->start();
    // One task serves both reading All and writing its CSV: the Running() checks keep them from
    // overlapping.
    m_pLoad = new BackgroundTask(this);
    resize(760, 420);
    ShowRange(Range::TenMinutes);
}

TfrmHistory::~TfrmHistory() = default;

void TfrmHistory::ShowRange(Range range) {
    // The checks are set here, so the buttons agree with the range even when nothing was clicked.
    m_range = range;
    m_pcmdTenMinutes->setChecked(range == Range::TenMinutes);
    m_pcmdHour->setChecked(range == Range::Hour);
    m_pcmdAll->setChecked(range == Range::All);
    Refresh();
}

void TfrmHistory::Refresh() {
    const int64_t now = m_source.nowMs();
    if (m_range != Range::All) {
        // Example: now 1,000,000,000 ms in the ten-minute range gives from 999,400,000.
        const int64_t from = now - (m_range == Range::TenMinutes ? kTenMinutesMs : kHourMs);
        ShowSamples(m_source.recent(from), from, now);
        return;
    }
    // A click on All while a read is running is dropped, and the read already under way shows its
    // result.
    if (m_pLoad->Running())
        return;
    m_plblFigures->setText(tr("Reading the history file..."));
    // Read once, a frame at a time, into columns that widen as the stretch grows.
    auto bins = std::make_shared<ChartBins>();
    // bins is shared by the worker, which fills it, and by the finishing step, which moves it into
    // the chart. The worker captures copies of the reader, the samples in memory and now, and
    // touches no member of the dialog.
    m_pLoad->Start(
        [bins, all = m_source.all, memory = m_source.recent(INT64_MIN), now] {
            GrowingChartBins growing(kAllColumns);
            all(memory, [&growing](const HistorySample& s) { growing.Add(s); });
            *bins = growing.Close(now, now - kHourMs);
        },
        [this, bins](std::exception_ptr failure) {
            // Another range was chosen while reading: its samples are already shown, so this
            // result is dropped.
            if (m_range != Range::All)
                return;
            if (failure) {
                m_plblFigures->setText(tr("The history file cannot be read."));
                return;
            }
            // The figures come from the bins, because the samples of All are not kept.
            m_plblFigures->setText(InPlayersLanguage(HistoryStatsText(ToHistoryStats(bins->Figures()))));
            m_pChart->SetBins(std::move(*bins));
        });
}

void TfrmHistory::ShowSamples(std::vector<HistorySample> samples, int64_t fromMs, int64_t toMs) {
    // The figures are computed before the samples are moved into the chart.
    const HistoryStats stats = ComputeHistoryStats(samples, fromMs, toMs);
    m_plblFigures->setText(InPlayersLanguage(HistoryStatsText(stats)));
    m_pChart->SetSamples(std::move(samples), fromMs, toMs);
}

void TfrmHistory::ExportCsv(const std::string& path) const {
    // All is read again from the file, because the chart keeps only bins for it; this runs on the
    // caller's thread.
    if (m_range == Range::All)
        WriteAllCsv(m_source, m_source.recent(INT64_MIN), path);
    else
        WriteFileReplacing(path, HistoryCsv(m_pChart->Samples()), false);
}

void TfrmHistory::WriteAllCsv(const Source& source, const std::vector<HistorySample>& memory, const std::string& path) {
    // Uses only its arguments, no member, so it can run on the background task. Lines go out one
    // at a time, and Commit comes only after the last one.
    ReplacingFile file(path);
    const std::string header = HistoryCsvHeader() + "\r\n";
    file.Write(header.data(), header.size());
    source.all(memory, [&file](const HistorySample& s) {
        const std::string line = HistoryCsvLine(s) + "\r\n";
        file.Write(line.data(), line.size());
    });
    file.Commit();
}

// The caption above a PNG: the server and the shown stretch in local time.
QString TfrmHistory::ExportCaption() const {
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(m_pChart->FromMs());
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(m_pChart->ToMs());
    const QString whole = QStringLiteral("yyyy-MM-dd HH:mm");
    const QString start = from.toString(whole);
    // When start and end fall on the same local day, the end is shown as its hours and minutes
    // alone.
    const QString end = to.toString(from.date() == to.date() ? QStringLiteral("HH:mm") : whole);
    // %1 the server, %2 and %3 the range's start and end.
    const QString caption = m_range == Range::TenMinutes ? tr("%1 - last 10 minutes, %2 to %3")
                            : m_range == Range::Hour     ? tr("%1 - last hour, %2 to %3")
                                                         : tr("%1 - everything kept, %2 to %3");
    return caption.arg(m_sTitle, start, end);
}

void TfrmHistory::ExportPng(const std::string& path) {
    // The chart exactly as shown, at the screen's device pixel ratio.
    const QPixmap chart = m_pChart->grab();
    const qreal ratio = chart.devicePixelRatio();
    const QFontMetrics metrics(m_pChart->font());
    const int width = m_pChart->width(), caption = metrics.height() + 8;
    // Sized in device pixels, so the caption's height is scaled too: a 24 px caption at ratio 2
    // adds 48 rows. After setDevicePixelRatio, painting uses logical coordinates.
    QImage picture(QSize(chart.width(), chart.height() + qRound(caption * ratio)), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    // The chart's background and text colours: the caption reads as the chart's own scales do.
    const QPalette& colours = m_pChart->palette();
    // The chart's own background, so the caption band matches it.
    picture.fill(colours.color(m_pChart->backgroundRole()));
    QPainter painter(&picture);
    painter.setFont(m_pChart->font());
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(QRect(8, 0, width - 16, caption), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(ExportCaption(), Qt::ElideMiddle, width - 16));
    painter.drawPixmap(QPoint(0, caption), chart);
    painter.end();

    // The PNG is encoded in memory first, so the file is written in one piece through
    // WriteFileReplacing.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw KordaxError(FromQString(tr("Could not write file: %1").arg(ToQString(path))));
    WriteFileReplacing(path, png.toStdString(), false);
}

QString TfrmHistory::ExportPath(bool csv) const {
    // CSV goes to documents and PNG to pictures, with the home folder used when that location is
    // missing.
    QString folder =
        QStandardPaths::writableLocation(csv ? QStandardPaths::DocumentsLocation : QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // If the name yields no file name, "History" is used instead.
    QString name = FileNameOf(m_sName);
    if (name.isEmpty())
        name = QStringLiteral("History");
    // The chart's end date is appended in local time as yyyy-MM-dd.
    name += QLatin1Char(' ') + QDateTime::fromMSecsSinceEpoch(m_pChart->ToMs()).toString(QStringLiteral("yyyy-MM-dd"));
    return QDir(folder).filePath(name + (csv ? QStringLiteral(".csv") : QStringLiteral(".png")));
}

void TfrmHistory::AskAndExport(bool csv) {
    RunGuarded(this, [this, csv] {
        QFileDialog dialog(this, csv ? tr("Export history as CSV") : tr("Export chart as PNG"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(csv ? QStringLiteral("CSV (*.csv)") : QStringLiteral("PNG (*.png)"));
        dialog.setDefaultSuffix(csv ? QStringLiteral("csv") : QStringLiteral("png"));
        const QFileInfo start(ExportPath(csv));
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
        // Cancelled, or no file chosen: nothing is written.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const std::string path = FromQString(dialog.selectedFiles().first());
        // A PNG is the chart as shown, whatever the range.
        if (!csv) {
            ExportPng(path);
        } else if (m_range != Range::All) {
            ExportCsv(path);
        } else if (!m_pLoad->Running()) {
            // The whole history file is read again: off the window's thread.
            const QString figures = m_plblFigures->text();
            m_plblFigures->setText(tr("Writing the history..."));
            m_pLoad->Start(
                [source = m_source, memory = m_source.recent(INT64_MIN), path] { WriteAllCsv(source, memory, path); },
                [this, figures](std::exception_ptr failure) {
                    m_plblFigures->setText(figures);
                    // The error is thrown again inside RunGuarded, so it is handled as the other
                    // exports' errors are.
                    if (failure)
                        RunGuarded(this, [failure] { std::rethrow_exception(failure); });
                });
        }
    });
}
