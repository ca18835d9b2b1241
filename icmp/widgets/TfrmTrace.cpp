#include "icmp/widgets/TfrmTrace.h"

#include "util/widgets/EngineWords.h"
#include "util/widgets/ObjectNames.h"

#include "config/IConfig.h"
#include "config/MeasurementSettings.h"
#include "history/widgets/Sparkline.h"
#include "icmp/HostNames.h"
#include "icmp/ICMPPingRaw.h"
#include "icmp/RouteTrace.h"
#include "icmp/TraceReport.h"
#include "icmp/widgets/JpegWriter.h"
#include "platform/KordaxError.h"
#include "util/StateImages.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/ErrorBox.h"
#include "util/widgets/QtPoster.h"
#include "util/widgets/QtText.h"
#include "util/widgets/StateIcons.h"
#include "util/widgets/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {
// The route line in the player's language, with the cycle a repeated trace is in (none before the first).
QString RouteStatus(const std::string& route, int cycle) {
    return InPlayersLanguage(route) + (cycle > 0 ? InPlayersLanguage(TraceCycleText(cycle)) : QString());
}
// Two overlapping sheets, for a desktop theme without a copy icon.
QIcon DrawnCopyIcon() {
    return DrawnIcon(16, [](QPainter& painter) {
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(1.5, 1.5, 9, 11));
        painter.drawRect(QRectF(5.5, 4.5, 9, 11));
    });
}

// A loop with an arrow head, for a desktop theme without a repeat icon.
QIcon DrawnRepeatIcon() {
    return DrawnIcon(16, [](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(2.5, 3.5, 11, 9), 30 * 16, 300 * 16);
        QPainterPath head;
        head.moveTo(10.5, 1.5);
        head.lineTo(14.5, 4.5);
        head.lineTo(10.0, 6.5);
        head.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x40, 0x40, 0x40));
        painter.drawPath(head);
    });
}

QIcon ThemeIcon(const char* name, const QIcon& fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

int StateIconOf(int image) {
    switch (static_cast<TraceColour>(image)) {
    case TraceColour::Green: return StateImage::kGreen;
    case TraceColour::Yellow: return StateImage::kYellow;
    case TraceColour::Red: return StateImage::kRed;
    }
    return -1;
}

// The state dots' colours, readable on light and dark lists alike.
QColor ColourOf(int image) {
    switch (static_cast<TraceColour>(image)) {
    case TraceColour::Green: return QColor(0x2E, 0xB8, 0x3C);
    case TraceColour::Yellow: return QColor(0xF2, 0xC2, 0x1B);
    case TraceColour::Red: return QColor(0xD9, 0x30, 0x25);
    }
    return QColor(0xB0, 0xB0, 0xB0);
}

const TraceColumnInfo& ColumnInfo(int column) {
    return column < kTraceColumns ? kTraceColumnInfo[static_cast<size_t>(column)]
                                  : kTraceRepeatColumnInfo[static_cast<size_t>(column - kTraceColumns)];
}

// The columns' titles as the report names them (kTraceColumnInfo,
// kTraceRepeatColumnInfo), listed here for the translators; a title missing
// here stays English.
[[maybe_unused]] constexpr const char* kColumnTitles[] = {
    QT_TRANSLATE_NOOP("TfrmTrace", "Hop"),    QT_TRANSLATE_NOOP("TfrmTrace", "Min"),
    QT_TRANSLATE_NOOP("TfrmTrace", "Max"),    QT_TRANSLATE_NOOP("TfrmTrace", "Avg"),
    QT_TRANSLATE_NOOP("TfrmTrace", "Range"),  QT_TRANSLATE_NOOP("TfrmTrace", "Loss"),
    QT_TRANSLATE_NOOP("TfrmTrace", "IP"),     QT_TRANSLATE_NOOP("TfrmTrace", "Name"),
    QT_TRANSLATE_NOOP("TfrmTrace", "Jitter"), QT_TRANSLATE_NOOP("TfrmTrace", "History"),
};

QString ColumnTitle(int column) {
    return QCoreApplication::translate("TfrmTrace", ColumnInfo(column).title);
}

// The History column: the hop's latest cycles as a sparkline, in the row's colour.
class HistoryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariantList cycles = index.data(TfrmTrace::kHistoryRole).toList();
        if (cycles.isEmpty())
            return;
        std::vector<SparkColumn> columns;
        columns.reserve(static_cast<size_t>(cycles.size()));
        for (const QVariant& cycle : cycles) {
            // Each cycle as ShowRepeatedHop stores it: its highest time, requests and losses.
            const QVariantList figures = cycle.toList();
            SparkColumn column;
            column.ms = figures.value(0).toInt();
            column.measured = figures.value(1).toInt();
            column.lost = figures.value(2).toInt();
            column.kind = column.measured == 0             ? SparkColumn::Kind::Empty
                          : column.lost == column.measured ? SparkColumn::Kind::Lost
                                                           : SparkColumn::Kind::Value;
            columns.push_back(column);
        }
        const QColor colour = ColourOf(index.siblingAtColumn(0).data(TfrmTrace::kImageRole).toInt());
        DrawSparkline(*painter, option.rect.adjusted(3, 3, -3, -3), columns, SparklineScale(columns),
                      [&colour](int32_t) { return colour; });
    }
};
}  // namespace

// What the window shares with its run's thread. The thread reads the stop
// state; its hand-overs run on the window's thread and do nothing once the
// window is gone (the destructor clears window there).
struct TfrmTrace::Link {
    enum Stop : int {
        kGoOn,
        kAsked,  // by the window: the run ends after the hop under way
        kTaken,  // the run's thread has seen the stop and is ending
    };
    Link(TfrmTrace* w, LifeToken::Watch life) : window(w), windowLife(life) {}
    TfrmTrace* const window;
    const LifeToken::Watch windowLife;  // a hand-over touches the window only while it lives
    std::atomic<int> stop{kGoOn};
    // Set when the window goes: the engine gives up the request it waits for.
    std::atomic<bool> abandoned{false};
    const PostToOwner post = QtPoster();
};

// The window's side of a run: its rows in the list, on the window's thread.
class TfrmTrace::View {
public:
    View(TfrmTrace& window, const TraceSettings& settings) : m_window(window), m_settings(settings) {}

    void ShowHop(const ICMPTraceStatistics& hop) {
        m_window.AddRow(TraceRowOf(hop, m_settings), static_cast<int>(TraceColourOf(hop, m_settings)));
        m_nRow = m_window.m_plvTrace->topLevelItemCount() - 1;
    }

    void ShowName(const std::string& nameCell) {
        if (QTreeWidgetItem* row = m_window.m_plvTrace->topLevelItem(m_nRow))
            row->setText(kTraceName, ToQString(nameCell));
    }

    void ShowCycle(int32_t cycle) {
        m_window.m_nCycle = cycle;
        m_window.SetRouteText(m_window.m_sRouteText);
    }

    void ShowHopStats(const RepeatedHop& hop) { m_window.ShowRepeatedHop(hop, m_settings); }

private:
    TfrmTrace& m_window;
    const TraceSettings m_settings;
    int m_nRow = -1;
};

// The run on its own thread: the host's address, the engine and the hops'
// names. Every view call is handed to the window's View, in order, and the
// run's end after them all.
class TfrmTrace::Relay : public IRepeatTraceView {
public:
    explicit Relay(std::shared_ptr<Link> link) : m_link(std::move(link)) {}

    void Run(const std::string& host, bool repeat, const TraceSettings& settings, std::exception_ptr unreadSettings) {
        std::exception_ptr failure;
        try {
            const std::string target = ResolveHostAddress(host);
            if (target.empty()) {
                // Said plainly here, rather than as the send error an empty address would give.
                const std::string message = TraceUnresolvedMessage(host);
                ShowRoute(" " + message);
                throw KordaxError(message);
            }
            if (unreadSettings)
                std::rethrow_exception(unreadSettings);
            ShowRoute(TraceRouteText(target, settings));
            ICMPPingRaw engine;
            engine.SetStopFlag(&m_link->abandoned);
            if (repeat)
                RunRepeatedTrace(engine, target, settings, 0, *this);
            else
                RunRouteTrace(engine, target, settings, *this);
        } catch (...) {
            failure = std::current_exception();
        }
        // The engine's socket is closed by now. A stop asked until here is taken.
        const bool cancelled = CancelRequested();
        HandOver([cancelled, failure](TfrmTrace& window) { window.RunEnded(cancelled, failure); });
    }

    void ShowHop(const ICMPTraceStatistics& hop) override {
        HandOver([hop](TfrmTrace& window) { window.m_pView->ShowHop(hop); });
    }
    void ShowName(const std::string& nameCell) override {
        HandOver([nameCell](TfrmTrace& window) { window.m_pView->ShowName(nameCell); });
    }
    void ShowCycle(int32_t cycle) override {
        HandOver([cycle](TfrmTrace& window) { window.m_pView->ShowCycle(cycle); });
    }
    void ShowHopStats(const RepeatedHop& hop) override {
        HandOver([hop](TfrmTrace& window) { window.m_pView->ShowHopStats(hop); });
    }

    // A stop seen here is taken for good: Repeat turned on again cannot call
    // back a run that is ending.
    bool CancelRequested() override {
        int asked = Link::kAsked;
        return m_link->stop.compare_exchange_strong(asked, Link::kTaken) || asked == Link::kTaken;
    }

private:
    void ShowRoute(const std::string& text) {
        HandOver([text](TfrmTrace& window) { window.SetRouteText(text); });
    }

    void HandOver(std::function<void(TfrmTrace&)> step) {
        m_link->post([link = m_link, step = std::move(step)] {
            if (link->windowLife.Alive())
                step(*link->window);
        });
    }

    std::shared_ptr<Link> m_link;
};

TfrmTrace::TfrmTrace(QWidget* owner, const std::string& host) : QDialog(owner), m_sHost(host) {
    // Named after its target: a player may keep several open.
    setWindowTitle(tr("Trace - %1").arg(WithoutControls(ToQString(host))));

    m_pToolBar = new QToolBar(this);
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto addButton = [this](const QString& caption, const QString& hint, const QIcon& icon, void (TfrmTrace::*click)(),
                            const QKeySequence& key) {
        QAction* action = m_pToolBar->addAction(icon, caption);
        action->setToolTip(hint);
        action->setShortcut(key);
        // The window's keys wherever its focus is, the list included.
        action->setShortcutContext(Qt::WindowShortcut);
        ShowKeysInToolTip(action);
        connect(action, &QAction::triggered, this, [this, click] { (this->*click)(); });
        return action;
    };
    m_ptbRefresh = addButton(tr("Refresh"), tr("Refresh"),
                             ThemeIcon("view-refresh", style()->standardIcon(QStyle::SP_BrowserReload)),
                             &TfrmTrace::m_ptbRefreshClick, QKeySequence(Qt::Key_F5));
    m_ptbRepeat = m_pToolBar->addAction(ThemeIcon("media-playlist-repeat", DrawnRepeatIcon()), tr("Repeat"));
    m_ptbRepeat->setCheckable(true);
    m_ptbRepeat->setToolTip(tr("Repeat the trace until stopped"));
    m_ptbRepeat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_ptbRepeat->setShortcutContext(Qt::WindowShortcut);
    ShowKeysInToolTip(m_ptbRepeat);
    connect(m_ptbRepeat, &QAction::toggled, this, [this](bool on) { m_ptbRepeatToggled(on); });
    m_ptbCopy = addButton(tr("Copy"), tr("Copy Trace To Clipboard"), ThemeIcon("edit-copy", DrawnCopyIcon()),
                          &TfrmTrace::m_ptbCopyClick, QKeySequence(Qt::CTRL | Qt::Key_C));
    m_ptbSave = addButton(tr("Save"), tr("Save trace as jpg file"),
                          ThemeIcon("document-save", style()->standardIcon(QStyle::SP_DialogSaveButton)),
                          &TfrmTrace::m_ptbSaveClick, QKeySequence(Qt::CTRL | Qt::Key_S));
    // Escape closes (or stops a run) through the window's own key handling.
    m_ptbExit = addButton(tr("Close"), tr("Cancel / Close"),
                          ThemeIcon("window-close", style()->standardIcon(QStyle::SP_DialogCloseButton)),
                          &TfrmTrace::m_ptbExitClick, QKeySequence());
    m_ptbExit->setToolTip(m_ptbExit->toolTip() + QStringLiteral(" (") +
                          QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText) + ')');

    m_ppnlRoute = new QLabel(this);
    m_ppnlRoute->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_ppnlRoute->setTextFormat(Qt::PlainText);
    // A status line longer than the window (a long host name, a large font)
    // goes on in a second line instead of being cut.
    m_ppnlRoute->setWordWrap(true);
    m_ppnlRoute->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);

    m_plvTrace = new QTreeWidget(this);
    m_plvTrace->setAccessibleName(tr("Hops to %1").arg(ToQString(host)));
    m_plvTrace->setRootIsDecorated(false);
    m_plvTrace->setUniformRowHeights(true);
    m_plvTrace->setAllColumnsShowFocus(true);
    m_plvTrace->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_plvTrace->setSelectionMode(QAbstractItemView::SingleSelection);
    m_plvTrace->setSortingEnabled(false);
    m_plvTrace->setColumnCount(kTraceColumns);
    QStringList titles;
    for (int c = 0; c < kTraceColumns; ++c)
        titles << ColumnTitle(c);
    m_plvTrace->setHeaderLabels(titles);
    for (int c = 0; c < kTraceColumns; ++c)
        m_plvTrace->setColumnWidth(c, TraceColumnWidth(c));
    m_plvTrace->setItemDelegateForColumn(kTraceHistory, new HistoryDelegate(m_plvTrace));
    m_plvTrace->header()->setSectionsClickable(false);
    m_plvTrace->header()->setSectionsMovable(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pToolBar);
    layout->addWidget(m_ppnlRoute);
    layout->addWidget(m_plvTrace, 1);

    // Wide enough from the start for the columns Repeat adds, as far as the
    // screen allows: the window never jumps wider under the user's eyes.
    int repeatColumns = 0;
    for (int c = kTraceColumns; c < int(kTraceRepeatColumns); ++c)
        repeatColumns += TraceColumnWidth(c);
    const int room = screen() ? screen()->availableGeometry().width() : 820 + repeatColumns;
    // And for the status line of a run to the widest address, at this font.
    const QString widestStatus = RouteStatus(TraceRouteText("255.255.255.255", TraceSettings{}), 999);
    const int status = m_ppnlRoute->fontMetrics().horizontalAdvance(widestStatus) + 2 * m_ppnlRoute->frameWidth() + 8;
    resize(std::max({820, status, std::min(820 + repeatColumns, room)}), 400);
    if (width() > room)
        resize(std::max(820, room), 400);

    m_pLink = std::make_shared<Link>(this, m_life.Watcher());
    qApp->installEventFilter(this);
    // Tests and tools find the controls by their members' names.
    NameObjects({KORDAX_NAME(m_pToolBar), KORDAX_NAME(m_ptbRefresh), KORDAX_NAME(m_ptbRepeat), KORDAX_NAME(m_ptbCopy),
                 KORDAX_NAME(m_ptbSave), KORDAX_NAME(m_ptbExit), KORDAX_NAME(m_ppnlRoute), KORDAX_NAME(m_plvTrace)});
}

TfrmTrace::~TfrmTrace() {
    qApp->removeEventFilter(this);
    // A run under way stops at once (its hop's waits are given up); what its
    // thread hands over from now on finds no window.
    m_life.End();
    m_pLink->stop = Link::kAsked;
    m_pLink->abandoned = true;
    if (m_worker.joinable())
        m_worker.join();
}

void TfrmTrace::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The run starts from the event loop once the window is on screen, and only
    // for the first showing: an error box in front of it must not start another.
    if (!m_bActivated) {
        m_bActivated = true;
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

int TfrmTrace::TraceColumnWidth(int column) const {
    // The specified width at the default font; wider for a larger one, and
    // never narrower than the column's caption with a margin.
    const TraceColumnInfo& info = ColumnInfo(column);
    const int caption = m_plvTrace->header()->fontMetrics().horizontalAdvance(ColumnTitle(column)) + 16;
    return std::max(caption, DesktopPixels(info.width));
}

void TfrmTrace::closeEvent(QCloseEvent* event) {
    // Closed from the title bar while a run goes on: the run stops after its
    // hop, as with Close; a hidden window must not go on tracing.
    if (m_bRunning) {
        m_bRestart = false;
        RequestStop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TfrmTrace::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == this || isAncestorOf(widget)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (type == QEvent::KeyRelease) {
                m_nReleasedKey = key->key();
                m_nReleasedAt = key->timestamp();
                return QDialog::eventFilter(watched, event);
            }
            if (IsHeldStopKey(*key)) {
                // Taken from the shortcut map (an accepted override) and dropped.
                event->accept();
                return true;
            }
            if (type == QEvent::KeyPress) {
                FormKeyDown(key->key());
                if (key->key() == Qt::Key_Escape)
                    return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmTrace::IsHeldStopKey(const QKeyEvent& key) const {
    if (key.key() != Qt::Key_Escape && QKeySequence(key.keyCombination()) != m_ptbRepeat->shortcut())
        return false;
    // The X server repeats a held key as a release and a press of one time
    // stamp; the toolkit marks them as a repeat only when it finds the press
    // already queued behind the release, and the first one often is not.
    return key.isAutoRepeat() ||
           (key.timestamp() != 0 && key.key() == m_nReleasedKey && key.timestamp() == m_nReleasedAt);
}

void TfrmTrace::FormActivate() {
    // Repeat may have started a run already.
    RunTrace();
}

void TfrmTrace::FormKeyDown(int key) {
    if (key == Qt::Key_Escape)
        m_ptbExitClick();
}

void TfrmTrace::m_ptbRefreshClick() {
    RunTrace();
}

void TfrmTrace::m_ptbRepeatToggled(bool on) {
    if (!on) {
        // The repeating run ends after its hop.
        m_bRestart = false;
        if (m_bRunning)
            RequestStop();
        return;
    }
    if (!m_bRunning) {
        RunTrace();
    } else if (m_bRepeatRun && StopAsked()) {
        // Turned on again before the stop took effect: the run goes on. Once
        // the run's thread has taken the stop, a new repeating run follows.
        int asked = Link::kAsked;
        if (m_pLink->stop.compare_exchange_strong(asked, Link::kGoOn))
            SetRouteText(m_sRouteText);
        else
            m_bRestart = true;
    } else if (!m_bRepeatRun) {
        // A single trace gives way to a repeating one.
        RequestStop();
        m_bRestart = true;
    }
}

void TfrmTrace::m_ptbExitClick() {
    RunGuarded(this, [this] {
        if (m_bRunning) {
            m_bRestart = false;
            RequestStop();
        } else {
            close();
        }
    });
}

void TfrmTrace::RequestStop() {
    int goOn = Link::kGoOn;
    if (!m_pLink->stop.compare_exchange_strong(goOn, Link::kAsked))
        return;
    // The hop under way still takes up to its pings' time-outs: the user sees at once that the stop was heard.
    m_ppnlRoute->setText(tr("%1   Stopping after this hop...").arg(m_ppnlRoute->text()));
}

bool TfrmTrace::StopAsked() const {
    return m_pLink->stop != Link::kGoOn;
}

void TfrmTrace::m_ptbCopyClick() {
    RunGuarded(this, [this] { QGuiApplication::clipboard()->setText(ToQString(ReportText())); });
}

void TfrmTrace::m_ptbSaveClick() {
    RunGuarded(this, [this] {
        QFileDialog dialog(this, tr("Save trace file to"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter("jpg (*.jpg)");
        dialog.setDefaultSuffix("jpg");
        dialog.selectFile("Trace");
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        SavePicture(dialog.selectedFiles().first());
    });
}

void TfrmTrace::SavePicture(const QString& path) {
    const QImage image = grab().toImage().convertToFormat(QImage::Format_RGB888);
    WriteJpegFile(QFile::encodeName(path).toStdString(), image.constBits(), image.width(), image.height(),
                  static_cast<size_t>(image.bytesPerLine()));
}

std::string TfrmTrace::ReportText() const {
    if (m_bRepeatRun && m_nCycle > 0)
        return TraceRepeatCopyText(m_sRouteText, m_nCycle, m_vRepeatHops);
    std::vector<TraceRowText> rows;
    for (int i = 0, n = m_plvTrace->topLevelItemCount(); i < n; ++i) {
        const QTreeWidgetItem* item = m_plvTrace->topLevelItem(i);
        TraceRowText row;
        for (int c = 0; c < kTraceColumns; ++c)
            row[static_cast<size_t>(c)] = FromQString(item->text(c));
        rows.push_back(row);
    }
    return TraceCopyText(FromQString(m_ppnlRoute->text()), rows);
}

QTreeWidgetItem* TfrmTrace::AddRow(const TraceRowText& cells, int image) {
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < kTraceColumns; ++c)
        // Only the name column holds the engine's words ("Trace Complete."); the others are figures.
        item->setText(c, c == kTraceName ? InPlayersLanguage(cells[static_cast<size_t>(c)])
                                         : ToQString(cells[static_cast<size_t>(c)]));
    if (image != 0) {
        item->setIcon(0, StateIcon(StateIconOf(image)));
        item->setData(0, kImageRole, image);
    }
    m_plvTrace->addTopLevelItem(item);
    m_plvTrace->scrollToItem(item);
    return item;
}

void TfrmTrace::SetRouteText(const std::string& text) {
    m_sRouteText = text;
    m_ppnlRoute->setText(RouteStatus(text, m_nCycle));
}

void TfrmTrace::ShowColumns(bool repeat) {
    const int count = repeat ? int(kTraceRepeatColumns) : int(kTraceColumns);
    if (m_plvTrace->columnCount() == count)
        return;
    const int before = m_plvTrace->columnCount();
    m_plvTrace->setColumnCount(count);
    QStringList titles;
    for (int c = 0; c < count; ++c)
        titles << ColumnTitle(c);
    m_plvTrace->setHeaderLabels(titles);
    // The window was made wide enough for them: it keeps its size.
    for (int c = before; c < count; ++c)
        m_plvTrace->setColumnWidth(c, TraceColumnWidth(c));
}

void TfrmTrace::ShowRepeatedHop(const RepeatedHop& hop, const TraceSettings& settings) {
    const size_t index = static_cast<size_t>(hop.Ttl - 1);
    if (m_vRepeatHops.size() <= index)
        m_vRepeatHops.resize(index + 1);
    m_vRepeatHops[index] = hop;
    QTreeWidgetItem* item = m_plvTrace->topLevelItem(hop.Ttl - 1);
    if (!item)
        return;
    const ICMPTraceStatistics figures = TraceRunningFigures(hop);
    TraceRowText cells = TraceRowOf(figures, settings);
    cells[kTraceIP] = TraceRepeatIpCell(hop);
    cells[kTraceName] = hop.Name;
    for (int c = 0; c < kTraceColumns; ++c)
        item->setText(c, ToQString(cells[static_cast<size_t>(c)]));
    item->setText(kTraceJitter, ToQString(TraceDecimal(hop.Stats.jitter())));
    const int image = static_cast<int>(TraceColourOf(figures, settings));
    item->setIcon(0, StateIcon(StateIconOf(image)));
    item->setData(0, kImageRole, image);
    QVariantList history;
    for (const SparkColumn& column : TraceHistoryColumns(hop))
        history << QVariant(QVariantList{column.ms, column.measured, column.lost});
    item->setData(kTraceHistory, kHistoryRole, history);
}

void TfrmTrace::RunTrace() {
    if (m_bRunning)
        return;
    m_bRunning = true;
    m_bRestart = false;
    m_pLink->stop = Link::kGoOn;
    m_bRepeatRun = m_ptbRepeat->isChecked();
    m_nCycle = 0;
    m_vRepeatHops.clear();
    m_pCursor = std::make_unique<WaitCursor>(WaitCursor::AppStarting);
    m_plvTrace->clear();
    ShowColumns(m_bRepeatRun);

    // The settings are read here, on the window's thread, which owns their
    // store; a failure to read them is told after the host has resolved, in
    // the order the run meets them.
    TraceSettings settings;
    std::exception_ptr unreadSettings;
    try {
        const IConfig& config = IConfig::Instance();
        settings = ReadTraceSettings<TraceSettings>(config);
    } catch (...) {
        unreadSettings = std::current_exception();
    }
    m_pView = std::make_unique<View>(*this, settings);
    try {
        m_worker = std::thread([link = m_pLink, host = m_sHost, repeat = m_bRepeatRun, settings, unreadSettings] {
            Relay relay(link);
            relay.Run(host, repeat, settings, unreadSettings);
        });
    } catch (...) {
        RunEnded(false, std::current_exception());
    }
}

void TfrmTrace::RunEnded(bool cancelled, std::exception_ptr failure) {
    // The run's thread has handed over its last step and is ending.
    if (m_worker.joinable())
        m_worker.join();
    if (!failure)
        AddRow(m_nCycle > 0 ? TraceRepeatFinalRow(m_nCycle) : TraceFinalRow(cancelled), 0);
    m_pCursor.reset();
    m_bRunning = false;
    if (StopAsked())
        SetRouteText(m_sRouteText);
    if (failure)
        RunGuarded(this, [&failure] { std::rethrow_exception(failure); });
    if (m_bRestart && m_ptbRepeat->isChecked()) {
        RunTrace();
        return;
    }
    m_bRestart = false;
    // Repeat is on only while a trace repeats.
    const QSignalBlocker quiet(m_ptbRepeat);
    m_ptbRepeat->setChecked(false);
}
