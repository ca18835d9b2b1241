// Commands on the servers of the shown list: the server tool bar, the list
// view's popup menu, the Delete key and double-click, and their enabling rules.
#include "app/TfrmMain.h"

#include "icmp/EchoSeriesQueue.h"
#include "icmp/SocketLayer.h"
#include "icmp/widgets/TfrmTrace.h"
#include "serverlists/ServerItem.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"
#include "serverlists/widgets/QtServerViews.h"
#include "serverlists/widgets/TfrmAddServer.h"
#include "util/widgets/QtText.h"
#include "util/widgets/WaitCursor.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace {
ServerRow* AsRow(QTreeWidgetItem* item) {
    return reinterpret_cast<ServerRow*>(item);
}

// The enabling rule of the server commands, shared by the tool bar and the popup menu.
void ApplyServerRule(std::initializer_list<QAction*> needSelection, std::initializer_list<QAction*> needRows,
                     QAction* add, const QTreeWidget* view) {
    const bool selected = !view->selectedItems().isEmpty();
    const bool anyRow = selected || view->topLevelItemCount() > 0;
    for (QAction* one : needSelection)
        one->setEnabled(selected);
    for (QAction* all : needRows)
        all->setEnabled(anyRow);
    add->setEnabled(true);
}

// Without an ICMP socket the commands that send echo requests stay off.
void DisableWithoutIcmp(const std::string& icmpUnavailable, std::initializer_list<QAction*> icmpCommands) {
    if (icmpUnavailable.empty())
        return;
    for (QAction* command : icmpCommands)
        command->setEnabled(false);
}

void SetAllChecks(QTreeWidget* view, Qt::CheckState state) {
    for (int i = 0, n = view->topLevelItemCount(); i < n; ++i)
        view->topLevelItem(i)->setCheckState(0, state);
}
}  // namespace

ServerItem* TfrmMain::SelectedServer() const {
    const QList<QTreeWidgetItem*> selected = m_plvServers->selectedItems();
    return selected.isEmpty() ? nullptr : TreeWidgetServerView::ItemOf(selected.first());
}

bool TfrmMain::PassRunning(const QAction* own) const {
    for (const PassGuard& pass : m_vPasses)
        if (pass.own == own)
            return true;
    return false;
}

void TfrmMain::UpdateServerButtons() {
    ApplyServerRule({m_ptbPing, m_ptbVexaPing, m_ptbTrace, m_ptbRemove, m_ptbCopyIP, m_ptbCopyVexaIP},
                    {m_ptbPingAll, m_ptbVexaPingAll, m_ptbRemoveAll, m_ptbCheckAll, m_ptbUncheckAll}, m_ptbAddServer,
                    m_plvServers);
    DisableWithoutIcmp(m_sIcmpUnavailable, {m_ptbPing, m_ptbPingAll, m_ptbTrace});
    if (m_vPasses.empty())
        return;
    // A running pass keeps its guard; its end applies the rule again.
    m_ptbRemove->setEnabled(false);
    m_ptbRemoveAll->setEnabled(false);
    for (const PassGuard& pass : m_vPasses)
        pass.own->setEnabled(false);
}

void TfrmMain::m_ppmnuServersPopup() {
    ApplyServerRule({m_pmnuPingIt, m_pmnuVexaPing, m_pmnuTrace, m_pmnuRemove, m_pmnuCopyIP, m_pmnuCopyVexaIP},
                    {m_pmnuPingAll, m_pmnuVexaPingAll, m_pmnuRemoveAll, m_pmnuCheckAll, m_pmnuUnCheckAll}, m_pmnuAdd,
                    m_plvServers);
    DisableWithoutIcmp(m_sIcmpUnavailable, {m_pmnuPingIt, m_pmnuPingAll, m_pmnuTrace});
    m_pmnuHistory->setEnabled(m_pmnuCopyIP->isEnabled());
    m_pmnuTellMeWhen->setEnabled(m_pmnuCopyIP->isEnabled());
    // A queued join can always be cancelled from here.
    m_pmnuJoinWhenFree->setEnabled(m_pmnuCopyIP->isEnabled() || m_pmnuJoinWhenFree->isChecked());
    // The same guard as the buttons': no removing, and no second start of a pass, while one runs.
    if (!m_vPasses.empty()) {
        m_pmnuRemove->setEnabled(false);
        m_pmnuRemoveAll->setEnabled(false);
    }
    if (PassRunning(m_ptbPingAll))
        m_pmnuPingAll->setEnabled(false);
    if (PassRunning(m_ptbVexaPingAll))
        m_pmnuVexaPingAll->setEnabled(false);
}

void TfrmMain::m_plvServersSelectItem() {
    Guarded([this] {
        UpdateServerButtons();
        // A row that lost its selection loses the focus mark with it.
        if (m_plvServers->selectedItems().isEmpty() && m_plvServers->currentItem())
            m_plvServers->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
}

void TfrmMain::m_plvServersKeyDown(int key) {
    if (key == Qt::Key_Delete && m_ptbRemove->isEnabled())
        m_pmnuRemoveClick();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pedtFilter && FilterLineKey(event))
        return true;
    if (watched == m_plvServers->viewport() && event->type() == QEvent::Paint && PaintEmptyListFocus(event))
        return true;
    if (watched == m_plvServers && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        m_plvServersKeyDown(key);
        if (key == Qt::Key_Delete)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::m_pmnuPingItClick() {
    Guarded([this] {
        ServerItem* server = SelectedServer();
        if (!server)
            return;
        const bool vexa = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
        // A double-click asks for the echo series even when Ping is off.
        if (!vexa && !m_sIcmpUnavailable.empty())
            return;
        MarkUnsaved();
        if (vexa) {
            server->VexaPing();
            return;
        }
        // The series runs off this thread; its failure is shown when it is done.
        auto wait = std::make_shared<WaitCursor>(WaitCursor::AppStarting);
        server->FullPing([this, wait](const std::string& failure) {
            if (!failure.empty())
                ShowError(failure);
        });
    });
}

void TfrmMain::m_pmnuVexaPingClick() {
    Guarded([this] {
        ServerItem* server = SelectedServer();
        if (!server)
            return;
        WaitCursor wait;
        server->VexaPing();
        MarkUnsaved();
    });
}

void TfrmMain::m_pmnuRemoveClick() {
    Guarded([this] {
        ServerList* list = m_pServerLists ? m_pServerLists->GetCurrentList() : nullptr;
        const QList<QTreeWidgetItem*> selected = m_plvServers->selectedItems();
        if (!list || selected.isEmpty())
            return;
        list->RemoveServer(AsRow(selected.first()));
        MarkUnsaved();
        UpdateServerButtons();
    });
}

void TfrmMain::m_pmnuCopyIPClick() {
    Guarded([this] {
        if (const ServerItem* server = SelectedServer())
            QGuiApplication::clipboard()->setText(ToQString(server->m_sGameName + ": " + server->GetAddress()));
    });
}

void TfrmMain::m_pmnuCopyVexaIPClick() {
    Guarded([this] {
        if (const ServerItem* server = SelectedServer())
            QGuiApplication::clipboard()->setText(ToQString(server->m_sGameName + ": " + server->m_sVexaIP));
    });
}

void TfrmMain::m_pmnuTraceClick() {
    Guarded([this] {
        const ServerItem* server = SelectedServer();
        if (!server)
            return;
        TfrmTrace trace(this, server->IP());
        trace.exec();
    });
}

void TfrmMain::m_pmnuAddClick() {
    Guarded([this] {
        if (!m_pServerLists)
            return;
        if (m_pSelector->Text().empty()) {
            m_pServerLists->AddList("Default");
            UpdateListButtons();
        }
        ServerList* list = m_pServerLists->GetCurrentList();
        if (!list)
            return;
        TfrmAddServer dialog(this);
        dialog.exec();
        if (dialog.m_bCancelled)
            return;
        if (dialog.m_bKeyMode) {
            list->AddByKey(dialog.m_sKeyResult);
        } else {
            WaitCursor wait;
            const std::string ip = ResolveHostAddress(dialog.m_sIPResult);
            if (ip.empty()) {
                ShowError("Failed when verifying the IP !");
                return;
            }
            list->AddByAddress(ip, dialog.m_sPortResult);
        }
        MarkUnsaved();
        UpdateServerButtons();
        ResortServers();
    });
}

TfrmMain::PassGuard* TfrmMain::StartPass(QAction* own) {
    if (PassRunning(own) || !m_pServerLists || !m_pServerLists->GetCurrentList())
        return nullptr;
    PassGuard& pass = m_vPasses.emplace_back();
    pass.own = own;
    pass.wait = std::make_shared<WaitCursor>(WaitCursor::AppStarting);
    own->setEnabled(false);
    m_ptbRemoveAll->setEnabled(false);
    m_ptbRemove->setEnabled(false);
    m_plvServers->setFocus();
    m_pcboLists->setEnabled(false);
    return &pass;
}

TfrmMain::PassGuard* TfrmMain::FindPass(const QAction* own) {
    for (PassGuard& pass : m_vPasses)
        if (pass.own == own)
            return &pass;
    return nullptr;
}

void TfrmMain::NotePassFailure(const QAction* own, const std::string& failure) {
    // A bad stored entry (a port that is no number) must not keep the others
    // from being measured: it is reported once, at the end.
    if (PassGuard* pass = FindPass(own); pass && pass->firstFailure.empty())
        pass->firstFailure = failure;
}

void TfrmMain::EndPass(QAction* own) {
    const auto found = std::find_if(m_vPasses.begin(), m_vPasses.end(),
                                    [own](const PassGuard& pass) { return pass.own == own; });
    if (found == m_vPasses.end())
        return;
    const std::string failure = found->firstFailure;
    m_vPasses.erase(found);
    if (m_vPasses.empty())
        m_pcboLists->setEnabled(true);
    MarkUnsaved();
    // The rule as it stands now; a pass still running keeps its guard.
    UpdateServerButtons();
    own->setEnabled(true);
    if (!failure.empty())
        ShowError(failure);
}

void TfrmMain::m_pmnuPingAllClick() {
    Guarded([this] {
        if (!StartPass(m_ptbPingAll))
            return;
        // Every row's series goes to the echo engine at once, in the list's
        // order; the rows show their figures as the engine hands them back.
        for (int row = 0, count = m_plvServers->topLevelItemCount(); row < count; ++row)
            if (ServerItem* server = TreeWidgetServerView::ItemOf(m_plvServers->topLevelItem(row)))
                server->FullPing([this](const std::string& failure) {
                    if (!failure.empty())
                        NotePassFailure(m_ptbPingAll, failure);
                });
        m_pServerLists->EchoSeries().AddBarrier([this] { EndPass(m_ptbPingAll); });
    });
}

void TfrmMain::m_ptbVexaPingAllClick() {
    Guarded([this] {
        if (!StartPass(m_ptbVexaPingAll))
            return;
        SendVexaPass(0);
    });
}

void TfrmMain::SendVexaPass(int firstRow) {
    // The queries go out a slice of rows at a time; between two slices the
    // event loop applies the answers that came and repaints.
    constexpr qint64 kSliceMs = 8;
    QElapsedTimer slice;
    slice.start();
    int row = firstRow;
    for (; row < m_plvServers->topLevelItemCount() && slice.elapsed() < kSliceMs; ++row) {
        try {
            if (ServerItem* server = TreeWidgetServerView::ItemOf(m_plvServers->topLevelItem(row)))
                server->VexaPing();
        } catch (const std::exception& e) {
            NotePassFailure(m_ptbVexaPingAll, e.what());
        }
    }
    // The pass ends from the event loop as well, after what was queued while it ran.
    if (row < m_plvServers->topLevelItemCount())
        QTimer::singleShot(0, this, [this, row] { SendVexaPass(row); });
    else
        QTimer::singleShot(0, this, [this] { EndPass(m_ptbVexaPingAll); });
}

void TfrmMain::m_pmnuRemoveAllClick() {
    Guarded([this] {
        ServerList* list = m_pServerLists ? m_pServerLists->GetCurrentList() : nullptr;
        if (!list)
            return;
        list->Clear();
        MarkUnsaved();
        UpdateServerButtons();
    });
}

void TfrmMain::m_pmnuCheckAllClick() {
    m_plvServers->setFocus();
    SetAllChecks(m_plvServers, Qt::Checked);
}

void TfrmMain::m_pmnuUnCheckAllClick() {
    SetAllChecks(m_plvServers, Qt::Unchecked);
}
