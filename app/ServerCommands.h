#pragma once

#include "util/LifeToken.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BackgroundTask;
class QAction;
class QComboBox;
class QEvent;
class QModelIndex;
class QTreeView;
class QWidget;
class ServerItem;
class ServerList;
class ServerLists;
class ServerTableModel;
class VexaProtocol;
class WaitCursor;

// The commands on the servers of the shown list: Ping, Vexa Ping, Remove,
// the two copies, Trace, Add, Ping All, Vexa Ping All, Remove All, Check All
// and UnCheck All, from the server tool bar, the rows' menu, the Delete key
// and a double-click; and their enabling rule. The window makes the controls;
// the commands take the triggers of their buttons and items and the Delete
// key on the rows, the window wires the rest of the rows' signals here. They
// reach back only through Host.
// Every command shows its failure in the program's error box over the window.
class ServerCommands : public QObject {
public:
    // One command each, as a tool button or as a menu item.
    struct Buttons {
        QAction* ping;
        QAction* vexaPing;
        QAction* remove;
        QAction* copyIP;
        QAction* copyVexaIP;
        QAction* trace;
        QAction* pingAll;
        QAction* vexaPingAll;
        QAction* removeAll;
        QAction* checkAll;
        QAction* uncheckAll;
        QAction* add;
    };
    // What the commands work on: the window (the owner of their dialogs and
    // boxes), the rows, the list selector (off while a pass runs), the tool
    // bar's buttons and the menu's items.
    struct Controls {
        QWidget* window;
        QTreeView* view;
        ServerTableModel* model;  // the view's, over the rows of the shown list
        QComboBox* selector;
        Buttons bar;
        Buttons menu;
    };
    // What they need of the window.
    struct Host {
        // The lists model; null before start-up made it and after a failed start.
        std::function<ServerLists*()> lists;
        // The list shown, made as "Default" first when there is none.
        std::function<ServerList*()> shownOrDefaultList;
        // The lists differ from their file now.
        std::function<void()> changed;
        // A server came into the shown list: the rows take their places again.
        std::function<void()> added;
    };

    ServerCommands(Controls controls, Host host);
    ~ServerCommands() override;

    // Without an ICMP socket Ping, Ping All and Trace stay off, and a double-click only queries.
    void SetWithoutIcmp(bool withoutIcmp) { m_bWithoutIcmp = withoutIcmp; }

    // The enabling rule on the tool bar: the commands on one server need a
    // selected row, those on all rows a row; a running pass keeps Remove,
    // Remove All and its own button off.
    void UpdateServerButtons();
    // The same rule on the menu's items, as the menu opens.
    void m_ppmnuServersPopup();

    void m_pmnuPingItClick();
    void m_pmnuVexaPingClick();
    void m_pmnuRemoveClick();
    void m_pmnuCopyIPClick();
    void m_pmnuCopyVexaIPClick();
    void m_pmnuTraceClick();
    void m_pmnuAddClick();
    // The passes over every row: they run on while the window takes input,
    // each once at a time, and tell the first failure of a row at their end.
    void m_pmnuPingAllClick();
    void m_ptbVexaPingAllClick();
    void m_pmnuRemoveAllClick();
    void m_pmnuCheckAllClick();
    void m_pmnuUnCheckAllClick();
    // The selection changed: the buttons follow it.
    void m_plvServersSelectItem();
    // A double-click pings its row, even when a Control press just toggled its selection off.
    void m_plvServersDblClick(const QModelIndex& row);

protected:
    // Delete on the rows removes the selected server.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A running pass: its own button (off while it runs, as are Remove,
    // Remove All and the list selector), the first failure of a row, told at
    // its end, and the busy cursor it shows.
    struct PassGuard {
        QAction* own = nullptr;
        std::string firstFailure;
        std::shared_ptr<WaitCursor> wait;
    };

    void m_plvServersKeyDown(int key);
    ServerItem* SelectedServer() const;
    // The rule on one set of buttons (the bar's or the menu's), with the guard of the passes that run.
    void ApplyRule(const Buttons& buttons) const;
    // A pass over the rows of the shown list: none when one of its kind runs
    // already or no list is shown. It ends with EndPass, which gives the
    // guarded controls back and tells the first failure.
    PassGuard* StartPass(QAction* own);
    PassGuard* FindPass(const QAction* own);
    bool PassRunning(const QAction* own) const;
    void NotePassFailure(const QAction* own, const std::string& failure);
    void EndPass(QAction* own);
    // A server typed by address: into `list`, unless the list is gone since
    // (nothing) or the address did not resolve (ip empty: the error is shown).
    void AddResolved(ServerList* list, const std::string& ip, const std::string& port);
    // After a server was added: the lists are unsaved, the buttons follow.
    void Added();
    void ShowError(const std::string& message) const;
    void Guarded(const std::function<void()>& body) const;

    Controls m_Controls;
    Host m_Host;
    bool m_bWithoutIcmp = false;
    std::vector<PassGuard> m_vPasses;
    // Names of servers being added, each looked up on a task of its own
    // (children of the commands, ended in their destructor), and the busy
    // cursor shown until the last is known.
    std::vector<BackgroundTask*> m_vLookups;
    std::atomic<bool> m_bStopLookups{false};
    std::unique_ptr<WaitCursor> m_pLookupWait;
    LifeToken m_life;  // the sweep's hand-overs find the commands gone
};
