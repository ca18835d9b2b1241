// The filter line over the server rows: Ctrl+F opens it, and the rows that do
// not match its text are hidden while the user types. Rows are only ever
// hidden, never taken out: Save, the playlist and the commands on all rows
// (Ping All, Vexa Ping All, Remove All, Check All, UnCheck All) still act on
// every row of the list, hidden ones too. Each list keeps its own text while
// the program runs; Escape in the line clears it and gives the rows back.
//
// The rows hold the filter (ServerRows): a row is checked when it comes into
// the view, when the text changes, and when a game answer changes its entry.
// A measurement under way clears the row's cells without a check, so a row
// does not blink out while it waits. A hidden row leaves the view's model,
// and the selection with it, so the row commands' buttons follow.
#include "app/TfrmMain.h"

#include "app/ServerCommands.h"

#include "serverlists/ServerItem.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"
#include "serverlists/ServerRows.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "util/widgets/QtText.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeView>

void TfrmMain::CreateFilterLine(QWidget* parent) {
    // Written out: not every platform theme gives Find a key.
    m_pFilterKey = new QAction(tr("Filter Servers"), this);
    m_pFilterKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_pFilterKey->setShortcutContext(Qt::WindowShortcut);
    addAction(m_pFilterKey);

    // The line, and beside it what it lets through.
    m_ppnlFilter = new QWidget(parent);
    auto* row = new QHBoxLayout(m_ppnlFilter);
    row->setContentsMargins(0, 0, 0, 0);
    m_pedtFilter = new QLineEdit(m_ppnlFilter);
    m_plblFilterCount = new QLabel(m_ppnlFilter);
    m_plblFilterCount->setAccessibleName(tr("Servers shown"));
    row->addWidget(m_pedtFilter, 1);
    row->addWidget(m_plblFilterCount);
    m_pedtFilter->setAccessibleName(tr("Server filter"));
    //: The filter's keywords (players, ping, loss, free) are what it reads: keep them in English.
    m_pedtFilter->setPlaceholderText(tr("Filter: words, players>0, ping<80, loss=0, free (Esc clears)"));
    //: The filter's keywords (players, ping, loss, free) are what it reads: keep them in English.
    m_sFilterTip = tr("Show only the servers that match every term (%1)\n"
                      "Words: in the game name, type, country or version\n"
                      "players, ping (ms), loss (%) with < <= > >= = and a number\n"
                      "free: fewer players than the server takes\n"
                      "Esc clears the filter and shows every server")
                       .arg(m_pFilterKey->shortcut().toString(QKeySequence::NativeText));
    m_pedtFilter->setToolTip(m_sFilterTip);
    // A screen reader says the short form at each visit, not the whole tip.
    m_pedtFilter->setAccessibleDescription(m_pedtFilter->placeholderText());
    m_pedtFilter->setClearButtonEnabled(true);
    m_ppnlFilter->hide();
}

void TfrmMain::ConnectFilter() {
    connect(m_pFilterKey, &QAction::triggered, this, &TfrmMain::m_pFilterKeyClick);
    connect(m_pedtFilter, &QLineEdit::textChanged, this, &TfrmMain::FilterTextChanged);
    // Its keys (Escape, on to the rows) go through the window's event filter.
    m_pedtFilter->installEventFilter(this);
    // Every way a list is chosen (the selector, a new or deleted list) goes through its current item.
    connect(m_pcboLists, &QComboBox::currentIndexChanged, this, &TfrmMain::FilterFollowList);
    // Rows that come or go (a list shown, a server added or removed) change the count.
    const QAbstractItemModel* rows = m_plvServers->model();
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(rows, signal, this, &TfrmMain::ShowFilterCount);
    connect(rows, &QAbstractItemModel::modelReset, this, &TfrmMain::ShowFilterCount);
    connect(rows, &QAbstractItemModel::layoutChanged, this, &TfrmMain::ShowFilterCount);
}

void TfrmMain::m_pFilterKeyClick() {
    m_ppnlFilter->show();
    m_pedtFilter->setFocus(Qt::ShortcutFocusReason);
    m_pedtFilter->selectAll();
}

void TfrmMain::CloseFilter() {
    m_pedtFilter->clear();
    m_ppnlFilter->hide();
    m_plvServers->setFocus(Qt::OtherFocusReason);
}

bool TfrmMain::FilterLineKey(QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A key of the whole window (Ctrl+U: Update) does what it does anywhere
    // in the window, not the line's own editing (Ctrl+U erases the line);
    // Escape alone is the line's (below), not the header's Stop.
    if (event->type() == QEvent::ShortcutOverride && key->key() != Qt::Key_Escape &&
        IsWindowKey(QKeySequence(key->keyCombination()))) {
        event->ignore();
        return true;
    }
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Escape:
        // Escape is the line's own while it has the focus, not the header's Stop.
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        else
            CloseFilter();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On to the rows, at the first one shown when none is chosen.
        if (event->type() != QEvent::KeyPress)
            return false;
        if (!m_plvServers->currentIndex().isValid() && m_pServerModel->rowCount() > 0)
            m_plvServers->setCurrentIndex(m_pServerModel->index(0, 0));
        m_plvServers->setFocus(Qt::OtherFocusReason);
        return true;
    default: return false;
    }
}

void TfrmMain::FilterTextChanged(const QString& text) {
    if (m_pFilterList) {
        if (text.isEmpty())
            m_FilterTexts.erase(m_pFilterList);
        else
            m_FilterTexts[m_pFilterList] = text;
    }
    ApplyFilter(text);
}

void TfrmMain::ApplyFilter(const QString& text) {
    const bool wasEmpty = m_Filter.Empty();
    m_Filter = ServerFilter(FromQString(text));
    // With no filter before and none now, every row is shown already.
    if (wasEmpty && m_Filter.Empty())
        return;
    if (m_Filter.Empty())
        m_pRows->SetFilter({});
    else
        m_pRows->SetFilter([filter = m_Filter](const ServerItem& server) { return filter.Matches(server.Data()); });
    // A figure that does not read is looked for as a word: the tip says so.
    QString tip = m_sFilterTip;
    for (const std::string& term : m_Filter.UnreadFigures())
        tip += tr("\n\"%1\" is no figure (a number is missing): it is looked for as a word").arg(ToQString(term));
    m_pedtFilter->setToolTip(tip);
    ShowFilterCount();
    // A selected row the filter hid took its selection along (a layout change tells no one).
    if (m_pCommands)
        m_pCommands->UpdateServerButtons();
}

void TfrmMain::FilterFollowList() {
    const ServerList* list = m_pServerLists ? m_pServerLists->GetCurrentList() : nullptr;
    if (list == m_pFilterList)
        return;
    m_pFilterList = list;
    const auto kept = m_FilterTexts.find(list);
    const QString text = kept == m_FilterTexts.end() ? QString() : kept->second;
    {
        const QSignalBlocker quiet(m_pedtFilter);
        m_pedtFilter->setText(text);
    }
    m_ppnlFilter->setVisible(!text.isEmpty());
    ApplyFilter(text);
}

void TfrmMain::ForgetListFilter(const ServerList* list) {
    m_FilterTexts.erase(list);
    if (list != m_pFilterList)
        return;
    // Its rows go with it; the next list shown brings its own text.
    m_pFilterList = nullptr;
    m_Filter = ServerFilter();
    m_pRows->SetFilter({});
    const QSignalBlocker quiet(m_pedtFilter);
    m_pedtFilter->clear();
    m_ppnlFilter->hide();
}

void TfrmMain::FilterServer(const ServerItem& server) {
    m_pRows->Refilter(server);
    ShowFilterCount();
}

void TfrmMain::ShowFilterCount() {
    if (m_Filter.Empty()) {
        m_plblFilterCount->clear();
        return;
    }
    const int shown = m_pRows->RowCount();
    // The count shown decides the noun's number in some languages ("1 serveur sur 3").
    m_plblFilterCount->setText(shown > 0 ? tr("%n of %1 servers", nullptr, shown).arg(m_pRows->Entries().size())
                                         : tr("No server matches \"%1\"").arg(m_pedtFilter->text()));
}

ServerItem* TfrmMain::SelectedEntry() const {
    const QModelIndex current = m_plvServers->currentIndex();
    return current.isValid() && m_plvServers->selectionModel()->isSelected(current) ? m_pServerModel->EntryAt(current)
                                                                                    : nullptr;
}

bool TfrmMain::IsWindowKey(const QKeySequence& keys) const {
    for (const QAction* action : findChildren<QAction*>())
        if (action->isEnabled() && action->shortcutContext() != Qt::WidgetShortcut &&
            action->shortcutContext() != Qt::WidgetWithChildrenShortcut && action->shortcuts().contains(keys))
            return true;
    return false;
}
