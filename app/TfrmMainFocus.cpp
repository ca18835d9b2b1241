// The keyboard's way around the main window: Tab follows the screen and never
// walks into a browser (a lobby page holds dozens of links, and its pane may
// be folded away); F6 and Shift+F6 go from pane to pane, past a folded one;
// an empty server list still shows that it has the focus.
#include "app/TfrmMain.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTreeView>
#include <QWebEngineView>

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
    panes[to]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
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

bool TfrmMain::PaintEmptyListFocus(QEvent* event) {
    if (m_bPaintingListFocus || m_plvServers->model()->rowCount() > 0 || !m_plvServers->hasFocus())
        return false;
    // The list's own painting first, then the focus frame over it.
    m_bPaintingListFocus = true;
    QCoreApplication::sendEvent(m_plvServers->viewport(), event);
    m_bPaintingListFocus = false;
    QPainter painter(m_plvServers->viewport());
    QStyleOptionFocusRect frame;
    frame.initFrom(m_plvServers->viewport());
    frame.rect = m_plvServers->viewport()->rect().adjusted(1, 1, -1, -1);
    frame.backgroundColor = m_plvServers->palette().color(QPalette::Base);
    m_plvServers->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, m_plvServers);
    return true;
}
