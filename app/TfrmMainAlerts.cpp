// "Tell me when..." and "Join when a slot frees": rules per server, told on
// the desktop as the measurements come, and a start of the game queued for a
// full server. The rules live beside the history files, never in the list
// file.
#include "app/AlertWatcher.h"
#include "app/DesktopNotifier.h"
#include "app/TfrmMain.h"
#include "app/TfrmTellMeWhen.h"

#include "config/IConfig.h"
#include "platform/AppDir.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "query/VexaAnswer.h"
#include "serverlists/ServerHistory.h"
#include "serverlists/ServerItem.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"
#include "serverlists/widgets/QtServerViews.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "util/widgets/QtText.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

// Alert rules and a queued join for a full server are kept by an AlertWatcher that StartAlerts
// builds over alerts.txt in the history directory. Measurements reach it through AlertsMeasured,
// and its Host callbacks post desktop notices, refresh the queued-join label and check mark, or
// start the game when a slot frees. Joining goes through JoinServer, which needs a launch entry
// whose path holds kordax.exe, then shows the server's list and row, writes the playlist and
// launches. CreateAlertCommands needs the server view and the list selector's panel to exist
// already.
void TfrmMain::CreateAlertCommands() {
    m_pmnuTellMeWhen = new QAction(tr("Tell me when...\tCtrl+Shift+T"), this);
    m_pmnuJoinWhenFree = new QAction(tr("Join when a slot frees\tCtrl+J"), this);
    // Clicking a checkable action flips its check, so the click handler and ShowJoinQueue set it
    // back to whether a join is really queued.
    m_pmnuJoinWhenFree->setCheckable(true);
    // The keys act while the list has the focus, as the other server commands' keys.
    auto key = [this](const QString& text, const QKeySequence& sequence, void (TfrmMain::*slot)()) {
        auto* action = new QAction(text, this);
        action->setShortcut(sequence);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_plvServers->addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // The menu actions only show their keys after the tab in their text; these separate actions on
    // the view hold the working shortcuts.
    m_pTellMeWhenKey =
        key(tr("Tell me when..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), &TfrmMain::m_pmnuTellMeWhenClick);
    m_pJoinWhenFreeKey =
        key(tr("Join when a slot frees"), QKeySequence(Qt::CTRL | Qt::Key_J), &TfrmMain::m_pmnuJoinWhenFreeClick);
    connect(m_pmnuTellMeWhen, &QAction::triggered, this, &TfrmMain::m_pmnuTellMeWhenClick);
    connect(m_pmnuJoinWhenFree, &QAction::triggered, this, &TfrmMain::m_pmnuJoinWhenFreeClick);
    m_plblJoinQueued = new QLabel(this);
    m_plblJoinQueued->setTextFormat(Qt::PlainText);
    // In the row of the list selector, after the launch bar.
    auto* row = static_cast<QBoxLayout*>(m_ppnlServerLists->layout());
    // Inserting at count() - 1 puts the label before the layout's last item, which stays at the
    // end.
    row->insertWidget(row->count() - 1, m_plblJoinQueued);
    // It stays hidden until ShowJoinQueue finds a join queued.
    m_plblJoinQueued->hide();
}

void TfrmMain::StartAlerts() {
    m_pNotifier = new DesktopNotifier(this, windowIcon());
    AlertWatcher::Host host;
    // Not from inside the measurement or the bus's signal: joining may close the window.
    auto joinLater = [this](const std::string& list, const std::string& server) {
        // With a zero delay JoinServer runs on a later turn of the event loop; list and server are
        // captured by value, so they outlive the notice or call that passed them.
        QTimer::singleShot(0, this, [this, list, server] { JoinServer(list, server); });
    };
    host.notify = [this, joinLater](const AlertWatcher::Notice& notice) {
        // Left empty unless the notice offers a join, so only such notices get a join action.
        std::function<void()> join;
        if (notice.offersJoin)
            join = [joinLater, list = notice.list, server = notice.server] { joinLater(list, server); };
        m_pNotifier->Notify(ToQString(notice.summary), ToQString(notice.body), std::move(join));
    };
    host.queueChanged = [this] { ShowJoinQueue(); };
    // A freed slot starts the game by the same delayed path as a notice's join.
    host.slotFree = joinLater;
    m_pAlerts = std::make_unique<AlertWatcher>(GetHistoryDir() + "alerts.txt", std::move(host));
}

void TfrmMain::JoinServer(const std::string& list, const std::string& server) {
    Guarded([this, &list, &server] {
        const int entry = GameLaunchEntry();
        if (entry < 0)
            throw KordaxError(tr("No launch entry starts the game (kordax.exe): set one in Options.").toStdString());
        if (!m_pServerLists->FindList(list))
            throw KordaxError(tr("The list %1 is gone: %2 cannot be joined from it.")
                                  .arg(ToQString(list), ToQString(server))
                                  .toStdString());
        // The playlist page is the shown list's: the server's list is shown
        // first and its row selected, as a player joining it by hand has them.
        if (m_pSelector->Text() != list) {
            m_pSelector->Select(m_pSelector->IndexOf(list));
            m_pcboListsClick();
        }
        // Only the first entry with that address is selected; if the view's model has no row for
        // it, as for a row the filter hides, the selection stays as it was.
        for (const auto& item : m_pServerLists->GetCurrentList()->Items())
            if (item->GetAddress() == server) {
                if (const QModelIndex row = m_pServerModel->IndexOf(*item); row.isValid())
                    m_plvServers->setCurrentIndex(row);
                break;
            }
        // This must come after the list switch above, or the playlist written would be the
        // previously shown list's.
        m_pServerLists->WriteCurrentPlaylist();
        LaunchButtonClick(entry);
    });
}

void TfrmMain::AlertsMeasured(const ServerItem& entry, const HistorySample& sample) {
    // Calls before StartAlerts, or for entries in no list, are dropped.
    if (!m_pAlerts || !entry.InList())
        return;
    m_pAlerts->OnMeasured(entry.ListName(), entry.GetAddress(), entry.Data().m_sGameName, sample,
                          IConfig::Instance().Get(kPingGreenMaxPing));
}

void TfrmMain::ShowJoinQueue() {
    // Called through the watcher's queueChanged callback, so it needs m_pAlerts set.
    const bool queued = m_pAlerts->JoinQueued();
    m_plblJoinQueued->setText(
        queued ? tr("  Joining %1 when a slot frees (Esc cancels)").arg(ToQString(m_pAlerts->QueuedName()))
               : QString());
    m_plblJoinQueued->setVisible(queued);
    m_pmnuJoinWhenFree->setChecked(queued);
    // Its row shows the mark, or loses it.
    m_plvServers->viewport()->update();
}

int TfrmMain::GameLaunchEntry() const {
    const IConfig& config = IConfig::Instance();
    // Launch entries 0 to 9 are searched in order and the first path containing kordax.exe wins;
    // the match is case-sensitive, and -1 means none.
    for (int n = 0; n < 10; ++n)
        if (config.GetStringOrEmpty(LaunchKey(LaunchPart::Path, n)).find("kordax.exe") != std::string::npos)
            return n;
    return -1;
}

void TfrmMain::m_pmnuTellMeWhenClick() {
    Guarded([this] {
        const ServerItem* server = SelectedEntry();
        if (!server || !server->InList() || server->GetAddress() == ":")
            return;
        const std::string list = server->ListName(), address = server->GetAddress();
        int32_t players = 0, most = 0;
        // If the players text does not read, the dialog gets 0 as the server's most players.
        if (!ReadPlayersText(server->Data().m_sPlayers, players, most))
            most = 0;
        TfrmTellMeWhen dialog(this, server->Data().m_sGameName.empty() ? address : server->Data().m_sGameName,
                              m_pAlerts->RulesOf(list, address), IConfig::Instance().Get(kPingGreenMaxPing), most);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Rules change only on OK; Cancel leaves the stored ones as they were.
        m_pAlerts->SetRules(list, address, dialog.Rules());
    });
}

void TfrmMain::m_pmnuJoinWhenFreeClick() {
    Guarded([this] {
        // A click while a join is queued cancels it, so the command works as a toggle.
        if (CancelQueuedJoin())
            return;
        const ServerItem* server = SelectedEntry();
        if (!server || !server->InList() || server->GetAddress() == ":")
            return;
        int32_t players = 0, most = 0;
        // Only a full server is accepted: with 15 players of 16 the check 15 < 16 refuses it, as
        // does an unreadable text.
        if (!ReadPlayersText(server->Data().m_sPlayers, players, most) || players < most) {
            ShowError((server->Data().m_sPlayers.empty()
                           ? tr("Join when a slot frees waits for a full server: this one has not answered yet.")
                           : tr("Join when a slot frees waits for a full server: this one has %1 players.")
                                 .arg(ToQString(server->Data().m_sPlayers)))
                          .toStdString());
            m_pmnuJoinWhenFree->setChecked(false);
            return;
        }
        if (GameLaunchEntry() < 0) {
            m_pmnuJoinWhenFree->setChecked(false);
            // The check is cleared first, since the throw leaves the handler before anything else
            // would clear it.
            throw KordaxError(tr("No launch entry starts the game (kordax.exe): set one in Options.").toStdString());
        }
        const std::string address = server->GetAddress();
        // Without a game name the address serves as the name shown in the label.
        m_pAlerts->QueueJoin(server->ListName(), address,
                             server->Data().m_sGameName.empty() ? address : server->Data().m_sGameName);
    });
}

bool TfrmMain::CancelQueuedJoin() {
    // Returns false before StartAlerts has run, so Escape falls through to its other uses.
    return m_pAlerts && m_pAlerts->CancelJoin();
}
