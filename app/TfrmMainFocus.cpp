// The keyboard's way around the main window: Tab follows the screen and never
// walks into a browser (a lobby page holds dozens of links, and its pane may
// be folded away); F6 and Shift+F6 go from pane to pane, past a folded one;
// the focus shows wherever it is: on the list's row (or an empty list), and
// around a browser pane whose page has it.
#include "app/TfrmMain.h"

#include "app/AlertWatcher.h"
#include "serverlists/ServerItem.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "util/widgets/Ink.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace {
// A pane the user can see: shown, and not dragged down to nothing. A pane
// whose splitter holds it at no height keeps a size of its own, but its
// parents clip all of it away.
bool Open(const QWidget* pane) {
    if (!pane->isVisible())
        return false;
    QRect shown = pane->rect();
    for (const QWidget* w = pane; w->parentWidget() && !w->isWindow(); w = w->parentWidget())
        shown = shown.translated(w->pos()) & w->parentWidget()->rect();
    return !shown.isEmpty();
}
}  // namespace

void TfrmMain::CreateFocusKeys() {
    auto* next = new QShortcut(QKeySequence(Qt::Key_F6), this);
    next->setContext(Qt::WindowShortcut);
    connect(next, &QShortcut::activated, this, [this] { FocusNextPane(true); });
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    previous->setContext(Qt::WindowShortcut);
    connect(previous, &QShortcut::activated, this, [this] { FocusNextPane(false); });
    m_plvServers->viewport()->installEventFilter(this);
    m_ppnlBrowser->installEventFilter(this);
    m_ppnlNews->installEventFilter(this);
    m_focusMoves = connect(qApp, &QApplication::focusChanged, this, [this] { FocusMoved(); });
}

bool TfrmMain::InBrowser(const QWidget* widget) const {
    return widget && (widget == www || widget == wwwNews || www->isAncestorOf(widget) || wwwNews->isAncestorOf(widget));
}

std::vector<QWidget*> TfrmMain::Panes() const {
    std::vector<QWidget*> panes;
    if (Open(www))
        panes.push_back(www);
    panes.push_back(m_plvServers);
    if (Open(wwwNews))
        panes.push_back(wwwNews);
    return panes;
}

void TfrmMain::FocusNextPane(bool forward) {
    const std::vector<QWidget*> panes = Panes();
    const QWidget* focus = QApplication::focusWidget();
    size_t at = panes.size();
    for (size_t i = 0; i < panes.size(); ++i)
        if (focus && (focus == panes[i] || panes[i]->isAncestorOf(focus)))
            at = i;
    // From outside every pane (the list row, a button), F6 starts at the server list.
    size_t to = 0;
    if (at == panes.size()) {
        for (size_t i = 0; i < panes.size(); ++i)
            if (panes[i] == m_plvServers)
                to = i;
    } else {
        to = (at + (forward ? 1 : panes.size() - 1)) % panes.size();
    }
    // A pane is entered at its start whichever way F6 went: a page at its
    // first link, not at its last (a back-tab would take a page to its end).
    panes[to]->setFocus(Qt::TabFocusReason);
}

bool TfrmMain::focusNextPrevChild(bool next) {
    // The chain passes the browsers by: F6 reaches them.
    for (int step = 0; step < 64; ++step) {
        if (!QMainWindow::focusNextPrevChild(next))
            return false;
        if (!InBrowser(QApplication::focusWidget()))
            return true;
    }
    return true;
}

bool TfrmMain::PaintOver(QWidget* widget, QEvent* event, const std::function<void(QPainter&)>& overlay) {
    if (m_bPaintingOver)
        return false;
    // The widget's own painting first, then the overlay on it.
    m_bPaintingOver = true;
    QCoreApplication::sendEvent(widget, event);
    m_bPaintingOver = false;
    QPainter painter(widget);
    overlay(painter);
    return true;
}

bool TfrmMain::PaintListFocus(QEvent* event) {
    const QModelIndex queued = QueuedJoinRow();
    if (!m_plvServers->hasFocus() && !queued.isValid())
        return false;
    QWidget* viewport = m_plvServers->viewport();
    return PaintOver(viewport, event, [this, viewport, queued](QPainter& painter) {
        if (queued.isValid())
            DrawQueuedJoinMark(painter, queued);
        if (!m_plvServers->hasFocus())
            return;
        if (m_plvServers->model()->rowCount() == 0) {
            QStyleOptionFocusRect frame;
            frame.initFrom(viewport);
            frame.rect = viewport->rect().adjusted(1, 1, -1, -1);
            frame.backgroundColor = m_plvServers->palette().color(QPalette::Base);
            m_plvServers->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, m_plvServers);
            return;
        }
        // The focused row framed across the view, in an ink that reads at 3:1
        // at least on the row's own ground (the selection's, or the list's).
        const QModelIndex current = m_plvServers->currentIndex();
        if (!current.isValid())
            return;
        const QRect cell = m_plvServers->visualRect(current);
        const QRect row(0, cell.top(), viewport->width(), cell.height());
        const QPalette& palette = m_plvServers->palette();
        const bool selected = m_plvServers->selectionModel()->isSelected(current);
        const QColor ground = palette.color(selected ? QPalette::Highlight : QPalette::Base);
        DrawFocusLine(painter, row, FocusInk(palette, ground, selected));
    });
}

QModelIndex TfrmMain::QueuedJoinRow() const {
    if (!m_pAlerts || !m_pAlerts->JoinQueued())
        return {};
    // Only the rows in sight are looked at: a paint never walks the whole list.
    const QWidget* viewport = m_plvServers->viewport();
    const QModelIndex first = m_plvServers->indexAt(QPoint(0, 0));
    if (!first.isValid())
        return {};
    const QModelIndex last = m_plvServers->indexAt(QPoint(0, viewport->height() - 1));
    const int end = last.isValid() ? last.row() : m_pServerModel->rowCount() - 1;
    for (int row = first.row(); row <= end; ++row) {
        const ServerItem* entry = m_pServerModel->EntryAt(m_pServerModel->index(row, 0));
        if (entry && entry->InList() && entry->ListName() == m_pAlerts->QueuedList() &&
            entry->GetAddress() == m_pAlerts->QueuedServer())
            return m_pServerModel->index(row, ServerTableModel::kHistoryColumn);
    }
    return {};
}

void TfrmMain::DrawQueuedJoinMark(QPainter& painter, const QModelIndex& cell) {
    // At the left of the row's History cell, over its oldest bars: a badge in
    // the selection's colours that says the game starts here once a slot frees.
    const QRect area = m_plvServers->visualRect(cell).adjusted(2, 2, -2, -2);
    if (area.width() <= 0)
        return;
    const QString text = tr("▶ join");
    const QFontMetrics metrics(m_plvServers->font());
    QRect badge(area.topLeft(), QSize(std::min(area.width(), metrics.horizontalAdvance(text) + 8), area.height()));
    const QPalette& palette = m_plvServers->palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::Highlight));
    painter.drawRoundedRect(badge, 3, 3);
    painter.setPen(palette.color(QPalette::HighlightedText));
    painter.setFont(m_plvServers->font());
    painter.drawText(badge, Qt::AlignCenter, text);
    painter.restore();
}

bool TfrmMain::PaintPaneFocus(QWidget* pane, QEvent* event) {
    const QWidget* view = pane == m_ppnlNews ? wwwNews : www;
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !(focus == view || view->isAncestorOf(focus)))
        return false;
    return PaintOver(pane, event, [pane](QPainter& painter) {
        const QPalette& palette = pane->palette();
        DrawFocusLine(painter, pane->rect(), FocusInk(palette, palette.color(QPalette::Window), false));
    });
}

QColor TfrmMain::FocusInk(const QPalette& palette, const QColor& ground, bool onSelection) {
    const QColor first = palette.color(onSelection ? QPalette::HighlightedText : QPalette::Highlight);
    const QColor second = palette.color(onSelection ? QPalette::Base : QPalette::Text);
    for (const QColor& ink : {first, second})
        if (ContrastRatio(ink, ground) >= 3.0)
            return ink;
    return ContrastRatio(Qt::black, ground) >= ContrastRatio(Qt::white, ground) ? QColor(Qt::black) : QColor(Qt::white);
}

void TfrmMain::DrawFocusLine(QPainter& painter, const QRect& rect, const QColor& ink) {
    constexpr int kLine = 2;
    painter.setPen(QPen(ink, kLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect).adjusted(kLine / 2.0, kLine / 2.0, -kLine / 2.0, -kLine / 2.0));
}

void TfrmMain::FocusMoved() {
    // A pane's frame shows or goes with the focus in its page: only the
    // strip around the page is drawn again, never the page.
    for (QWidget* pane : {m_ppnlBrowser, static_cast<QWidget*>(m_ppnlNews)})
        pane->update(QRegion(pane->rect()).subtracted(QRegion(pane->rect().adjusted(2, 2, -2, -2))));
    // The row the focus reaches is the selected one, as a click would leave it.
    if (m_plvServers->hasFocus()) {
        const QModelIndex current = m_plvServers->currentIndex();
        if (current.isValid() && !m_plvServers->selectionModel()->isSelected(current))
            m_plvServers->selectionModel()->select(current,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else if (!current.isValid() && m_plvServers->model()->rowCount() > 0)
            m_plvServers->setCurrentIndex(m_plvServers->model()->index(0, 0));
    }
}
