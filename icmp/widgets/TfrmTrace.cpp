#include "icmp/widgets/TfrmTrace.h"

#include "config/IConfig.h"
#include "icmp/ICMPPingRaw.h"
#include "icmp/JpegWriter.h"
#include "icmp/RouteTrace.h"
#include "icmp/SocketLayer.h"
#include "icmp/TraceReport.h"
#include "platform/KordaxError.h"
#include "util/StateImages.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/ErrorBox.h"
#include "util/widgets/QtText.h"
#include "util/widgets/StateIcons.h"
#include "util/widgets/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {
// Two overlapping sheets, for a desktop theme without a copy icon.
QIcon DrawnCopyIcon() {
    return DrawnIcon(16, [](QPainter& painter) {
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(1.5, 1.5, 9, 11));
        painter.drawRect(QRectF(5.5, 4.5, 9, 11));
    });
}

QIcon ThemeIcon(const char* name, const QIcon& fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

int StateIconOf(int image) {
    switch (static_cast<TraceColour>(image)) {
    case TraceColour::Green:
        return StateImage::kGreen;
    case TraceColour::Yellow:
        return StateImage::kYellow;
    case TraceColour::Red:
        return StateImage::kRed;
    }
    return -1;
}
}  // namespace

// The window's side of a run: rows in the list, the cancel flag, the event loop.
class TfrmTrace::View : public ITraceView {
public:
    View(TfrmTrace& window, const TraceSettings& settings) : m_window(window), m_settings(settings) {}

    void ShowHop(const ICMPTraceStatistics& hop) override {
        m_window.AddRow(TraceRowOf(hop, m_settings), static_cast<int>(TraceColourOf(hop, m_settings)));
        m_nRow = m_window.m_plvTrace->topLevelItemCount() - 1;
    }

    void ShowName(const std::string& nameCell) override {
        if (QTreeWidgetItem* row = m_window.m_plvTrace->topLevelItem(m_nRow)) {
            row->setText(kTraceName, ToQString(nameCell));
            m_window.m_plvTrace->viewport()->repaint();
        }
    }

    bool CancelRequested() override { return m_window.m_bCancel; }
    void LetMessagesThrough() override { QCoreApplication::processEvents(); }

private:
    TfrmTrace& m_window;
    const TraceSettings& m_settings;
    int m_nRow = -1;
};

TfrmTrace::TfrmTrace(QWidget* owner, const std::string& host) : QDialog(owner), m_sHost(host) {
    setWindowTitle("Trace");
    resize(820, 400);

    m_pToolBar = new QToolBar(this);
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto addButton = [this](const char* caption, const char* hint, const QIcon& icon, void (TfrmTrace::*click)(),
                            const QKeySequence& key) {
        QAction* action = m_pToolBar->addAction(icon, QString::fromLatin1(caption));
        action->setToolTip(QString::fromLatin1(hint));
        action->setShortcut(key);
        // The window's keys wherever its focus is, the list included.
        action->setShortcutContext(Qt::WindowShortcut);
        ShowKeysInToolTip(action);
        connect(action, &QAction::triggered, this, [this, click] { (this->*click)(); });
        return action;
    };
    m_ptbRefresh = addButton("Refresh", "Refresh", ThemeIcon("view-refresh", style()->standardIcon(QStyle::SP_BrowserReload)),
                             &TfrmTrace::m_ptbRefreshClick, QKeySequence(Qt::Key_F5));
    m_ptbCopy = addButton("Copy", "Copy Trace To Clipboard", ThemeIcon("edit-copy", DrawnCopyIcon()),
                          &TfrmTrace::m_ptbCopyClick, QKeySequence(Qt::CTRL | Qt::Key_C));
    m_ptbSave = addButton("Save", "Save trace as jpg file",
                          ThemeIcon("document-save", style()->standardIcon(QStyle::SP_DialogSaveButton)),
                          &TfrmTrace::m_ptbSaveClick, QKeySequence(Qt::CTRL | Qt::Key_S));
    // Escape closes (or stops a run) through the window's own key handling.
    m_ptbExit = addButton("Close", "Cancel / Close",
                          ThemeIcon("window-close", style()->standardIcon(QStyle::SP_DialogCloseButton)),
                          &TfrmTrace::m_ptbExitClick, QKeySequence());
    m_ptbExit->setToolTip(m_ptbExit->toolTip() + QStringLiteral(" (") +
                          QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText) + ')');

    m_ppnlRoute = new QLabel(this);
    m_ppnlRoute->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_ppnlRoute->setTextFormat(Qt::PlainText);
    m_ppnlRoute->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    m_plvTrace = new QTreeWidget(this);
    m_plvTrace->setRootIsDecorated(false);
    m_plvTrace->setUniformRowHeights(true);
    m_plvTrace->setAllColumnsShowFocus(true);
    m_plvTrace->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_plvTrace->setSelectionMode(QAbstractItemView::SingleSelection);
    m_plvTrace->setSortingEnabled(false);
    m_plvTrace->setColumnCount(kTraceColumns);
    QStringList titles;
    for (const TraceColumnInfo& column : kTraceColumnInfo)
        titles << QString::fromLatin1(column.title);
    m_plvTrace->setHeaderLabels(titles);
    for (int c = 0; c < kTraceColumns; ++c)
        m_plvTrace->setColumnWidth(c, TraceColumnWidth(c));
    m_plvTrace->header()->setSectionsClickable(false);
    m_plvTrace->header()->setSectionsMovable(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pToolBar);
    layout->addWidget(m_ppnlRoute);
    layout->addWidget(m_plvTrace, 1);

    qApp->installEventFilter(this);
}

TfrmTrace::~TfrmTrace() {
    qApp->removeEventFilter(this);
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
    const TraceColumnInfo& info = kTraceColumnInfo[static_cast<size_t>(column)];
    const int caption = m_plvTrace->header()->fontMetrics().horizontalAdvance(QString::fromLatin1(info.title)) + 16;
    return std::max(caption, int(std::lround(info.width * DesktopFontScale())));
}

void TfrmTrace::closeEvent(QCloseEvent* event) {
    // Closed from the title bar while a run goes on: the run stops after its
    // hop, as with Close; a hidden window must not go on tracing.
    if (m_bRunning) {
        RequestStop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TfrmTrace::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == this || isAncestorOf(widget)) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            FormKeyDown(key);
            if (key == Qt::Key_Escape)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTrace::FormActivate() {
    RunGuarded(this, [this] { RunTrace(); });
}

void TfrmTrace::FormKeyDown(int key) {
    if (key == Qt::Key_Escape)
        m_ptbExitClick();
}

void TfrmTrace::m_ptbRefreshClick() {
    if (m_bRunning)
        return;
    RunGuarded(this, [this] { RunTrace(); });
}

void TfrmTrace::m_ptbExitClick() {
    RunGuarded(this, [this] {
        if (m_bRunning)
            RequestStop();
        else
            close();
    });
}

void TfrmTrace::RequestStop() {
    if (m_bCancel)
        return;
    m_bCancel = true;
    // The hop under way still takes up to its pings' time-outs: the user sees at once that the stop was heard.
    m_ppnlRoute->setText(m_ppnlRoute->text() + QStringLiteral("   Stopping after this hop..."));
    m_ppnlRoute->repaint();
}

void TfrmTrace::m_ptbCopyClick() {
    RunGuarded(this, [this] { QGuiApplication::clipboard()->setText(ToQString(ReportText())); });
}

void TfrmTrace::m_ptbSaveClick() {
    RunGuarded(this, [this] {
        QFileDialog dialog(this, "Save trace file to");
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
        item->setText(c, ToQString(cells[static_cast<size_t>(c)]));
    if (image != 0) {
        item->setIcon(0, StateIcon(StateIconOf(image)));
        item->setData(0, kImageRole, image);
    }
    m_plvTrace->addTopLevelItem(item);
    m_plvTrace->scrollToItem(item);
    m_plvTrace->viewport()->repaint();
    return item;
}

void TfrmTrace::SetRouteText(const std::string& text) {
    m_sRouteText = text;
    m_ppnlRoute->setText(ToQString(text));
    m_ppnlRoute->repaint();
}

void TfrmTrace::RunTrace() {
    // Declared first, so the engine is gone and the window idle again on every way out.
    struct Idle {
        TfrmTrace* window;
        ~Idle() {
            window->m_bRunning = false;
            if (window->m_bCancel)
                window->SetRouteText(window->m_sRouteText);
        }
    } idle{this};
    m_bRunning = true;
    m_bCancel = false;
    std::unique_ptr<ICMPPingRaw> engine;
    WaitCursor cursor(WaitCursor::AppStarting);
    QCoreApplication::processEvents();
    m_plvTrace->clear();

    const std::string target = ResolveHostAddress(m_sHost);
    if (target.empty()) {
        // Said plainly here, rather than as the send error an empty address would give.
        const std::string message = TraceUnresolvedMessage(m_sHost);
        SetRouteText(" " + message);
        throw KordaxError(message);
    }
    const IConfig& config = IConfig::Instance();
    const TraceSettings settings = ReadTraceSettings([&](const std::string& key) { return config.GetInt(key); });
    SetRouteText(TraceRouteText(target, settings));

    engine = std::make_unique<ICMPPingRaw>();
    View view(*this, settings);
    RunRouteTrace(*engine, target, settings, view);
    QTreeWidgetItem* last = AddRow(TraceFinalRow(m_bCancel), 0);
    m_plvTrace->scrollToItem(last);
}
