#pragma once

#include "serverlists/ServerColumns.h"
#include "serverlists/ServerFilter.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AlertWatcher;
class BackgroundTask;
class ComboBoxListSelector;
class HistoryKeeper;
class DesktopNotifier;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPalette;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTimer;
class QToolBar;
class QKeySequence;
class QTreeView;
class ServerItem;
struct HistorySample;
class ServerOrder;
class ServerList;
class ServerLists;
class LaunchBar;
class LobbyPane;
class ServerCommands;
class ServerRows;
class ServerTableModel;
class BackgroundTask;
class HttpCancel;
class UpdateCheckRunner;
class WaitCursor;

// The main window: it owns the server lists with both measurement engines,
// shows the selected list, runs the list commands and the two-second
// refresh of checked servers, and carries the server commands
// (ServerCommands) and the lobby browser with the news strip (LobbyPane),
// which it wires to its controls. Its own commands live in files of their own
// by what they act on: life cycle and header commands (TfrmMain.cpp),
// controls and wiring (TfrmMainLayout.cpp), lists (TfrmMainListCommands.cpp),
// sorting (TfrmMainSorting.cpp), the refresh timer (TfrmMainRefresh.cpp) and
// the row filter (TfrmMainFilter.cpp).
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    // The application title: the single-instance lock and the message boxes use it.
    static constexpr const char* kApplicationTitle = "Kordax Rarizu";
    // The news strip's page; its title carries the word "news".
    static constexpr const char* kNewsPage = "http://127.0.0.1:8080/news.htm";
    // Where the news strip goes at start-up: kNewsPage, unless a test points it at its own site.
    static std::string s_sNewsPage;

    // Runs FormCreate; every failure there is shown and ends in an aborted start.
    explicit TfrmMain(QWidget* parent = nullptr);
    // Runs FormDestroy.
    ~TfrmMain() override;

    // The server lists with both measurement engines; null until start-up makes them, and after a failed start.
    ServerLists* Lists() const { return m_pServerLists.get(); }
    // The rows of the shown list, which the server view shows through its model.
    ServerRows& Rows() const { return *m_pRows; }
    // Checks every row of the shown list for the two-second refresh (Check All; --check-all at start).
    void m_pmnuCheckAllClick();
    // The rows' order: the column in bits 0 to 15, the direction in bits 16 to 31 (1: descending).
    int SortState() const { return m_nSortState; }
    // True once the first activation has run: the window is up, or on its way out after an aborted start.
    bool Activated() const { return !m_bFirstActivation; }
    // Start-up failed or the game folder stayed unset: the window closes at its first activation, saving nothing.
    bool StartAborted() const { return m_bAbortStart; }
    // An update check is reading the update site or showing what it found.
    bool UpdateCheckRunning() const;
    // An update asked the program to end: nothing is saved on close.
    bool EndingForUpdate() const { return m_bUpdating; }
    // From here on nothing is saved, and the application is asked to quit: an update takes over.
    void EndForUpdate();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The window's widgets, actions and timers carry their member's name as
    // their object name (NameChildren); tests and tools find them by it.
    void NameChildren();

    // Bits 0 to 15 of the sort state hold the column, bits 16 to 31 the
    // direction (1: descending). The view starts sorted "descending" on
    // column 0, so the start-up click on that column makes it ascending.
    static constexpr int kInitialSortState = 65536;
    bool m_bAbortStart = false;
    bool m_bFirstActivation = true;
    bool m_bUpdating = false;
    std::unique_ptr<ServerLists> m_pServerLists;
    // Why no ICMP socket could be had at start-up (the message shown once at
    // the first activation), or empty. Ping, Ping All and Trace are then off;
    // the game query, the lists and the browsers work as ever.
    std::string m_sIcmpUnavailable;
    int m_nSortState = kInitialSortState;

    // Header.
    QWidget* m_ppnlHeader = nullptr;
    // Under the header while an update check the user asked for waits on the site.
    QFrame* m_ppnlChecking = nullptr;
    QLabel* m_plblChecking = nullptr;
    QPushButton* m_pcmdCancelCheck = nullptr;
    QToolBar* m_pToolLarge = nullptr;
    QLabel* m_pImage = nullptr;
    QAction* m_ptbBack = nullptr;
    QAction* m_ptbForward = nullptr;
    QAction* m_ptbStop = nullptr;
    QAction* m_ptbRefresh = nullptr;
    QAction* m_ptbHome = nullptr;
    QAction* m_ptbOptions = nullptr;
    QAction* m_ptbDonate = nullptr;
    QAction* m_ptbUpdate = nullptr;
    QAction* m_ptbAbout = nullptr;
    QAction* m_ptbExit = nullptr;

    // Browser, splitters and the panel below them.
    QWidget* m_ppnlBrowser = nullptr;  // the pane that holds www
    QWidget* www = nullptr;            // the lobby browser's place
    // Shown over the page while it loads.
    QProgressBar* m_pgbLoading = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QWidget* m_ppnlFav = nullptr;

    // List selector row.
    QWidget* m_ppnlServerLists = nullptr;
    QLabel* m_plblServerLists = nullptr;
    QComboBox* m_pcboLists = nullptr;
    QToolBar* m_pToolList = nullptr;
    QAction* m_ptbNew = nullptr;
    QAction* m_ptbDelete = nullptr;
    QAction* m_ptbRename = nullptr;
    QAction* m_ptbSave = nullptr;  // enabled while m_bUnsaved
    QAction* m_ptbCreatePlayList = nullptr;
    QToolBar* m_pToolLaunch = nullptr;
    LaunchBar* m_pLaunchBar = nullptr;

    // Server tool bar.
    QToolBar* m_pToolSmall = nullptr;
    QAction* m_ptbPing = nullptr;
    QAction* m_ptbVexaPing = nullptr;
    QAction* m_ptbRemove = nullptr;
    QAction* m_ptbCopyIP = nullptr;
    QAction* m_ptbCopyVexaIP = nullptr;
    QAction* m_ptbTrace = nullptr;
    QAction* m_ptbPingAll = nullptr;
    QAction* m_ptbVexaPingAll = nullptr;
    QAction* m_ptbRemoveAll = nullptr;
    QAction* m_ptbCheckAll = nullptr;
    QAction* m_ptbUncheckAll = nullptr;
    QAction* m_ptbAddServer = nullptr;

    // The filter line between the server bar and the rows, hidden until
    // Ctrl+F (m_pFilterKey, anywhere in the window) opens it.
    QWidget* m_ppnlFilter = nullptr;  // the line and its count, shown together
    QLineEdit* m_pedtFilter = nullptr;
    QLabel* m_plblFilterCount = nullptr;  // "9 of 13 servers"
    QAction* m_pFilterKey = nullptr;
    void m_pFilterKeyClick();
    // Escape in the line: no filter, every row shown, the focus on the rows.
    void CloseFilter();

    // Server list view and its popup menu.
    QTreeView* m_plvServers = nullptr;
    QMenu* m_ppmnuServers = nullptr;
    QAction* m_pmnuPingIt = nullptr;
    QAction* m_pmnuVexaPing = nullptr;
    QAction* m_pmnuRemove = nullptr;
    QAction* m_pmnuCopyIP = nullptr;
    QAction* m_pmnuCopyVexaIP = nullptr;
    QAction* m_pmnuTrace = nullptr;
    QAction* m_pmnuHistory = nullptr;
    QAction* m_pmnuAdd = nullptr;
    QAction* m_pmnuPingAll = nullptr;
    QAction* m_pmnuVexaPingAll = nullptr;
    QAction* m_pmnuRemoveAll = nullptr;
    QAction* m_pmnuCheckAll = nullptr;
    QAction* m_pmnuUnCheckAll = nullptr;

    // News strip.
    QSplitter* m_pNewsSplitter = nullptr;
    QFrame* m_ppnlNews = nullptr;
    QWidget* wwwNews = nullptr;  // the news browser's place

    QTimer* m_pTimerRefresh = nullptr;

    // Every server's history (TfrmMainHistory.cpp): the column after the
    // list's own, the chart window of the selected row (the menu's
    // "History..." and Ctrl+H), and the history files, written every minute.
    static constexpr int kHistoryColumn = kServerColumnCount;
    // Shared with the worker that writes the files.
    std::unique_ptr<HistoryKeeper> m_pHistory;
    QAction* m_pHistoryKey = nullptr;
    void CreateHistoryColumn();
    void StartHistory();
    // Every minute on a worker; at exit (now) here, after any write under way.
    // Writes the history's unwritten samples now (at the end).
    void SaveHistory();

    // "Tell me when..." and "Join when a slot frees" (TfrmMainAlerts.cpp):
    // rules per server told on the desktop, and a start of the game queued
    // for a full server until a measurement shows a free slot.
    QAction* m_pmnuTellMeWhen = nullptr;
    QAction* m_pmnuJoinWhenFree = nullptr;
    QAction* m_pTellMeWhenKey = nullptr;
    QAction* m_pJoinWhenFreeKey = nullptr;
    QLabel* m_plblJoinQueued = nullptr;
    DesktopNotifier* m_pNotifier = nullptr;
    std::unique_ptr<AlertWatcher> m_pAlerts;
    void CreateAlertCommands();
    void StartAlerts();
    // A measurement of an entry, for the rules (nothing before they are read).
    void AlertsMeasured(const ServerItem& entry, const HistorySample& sample);
    void ShowJoinQueue();
    void m_pmnuTellMeWhenClick();
    void m_pmnuJoinWhenFreeClick();
    // False when no join was queued.
    bool CancelQueuedJoin();
    // The launch entry that starts the game; -1 when none does.
    int GameLaunchEntry() const;
    // Joins a server as a player does by hand: its list shown and its row
    // selected, the playlist page written and the game's launch entry
    // started. The queued join and a notification's "Join now" come here.
    void JoinServer(const std::string& list, const std::string& server);
    void m_pmnuHistoryClick();
    static QColor HistoryColour(int32_t ms);

    // Life cycle.
    void FormCreate();
    void FormActivate();
    void FormClose();
    void FormDestroy();

    // Header commands.
    void m_ptbOptionsClick();
    void m_ptbUpdateClick();
    void m_ptbExitClick();
    void m_ptbDonateClick();
    void m_ptbAboutClick();

    // Stop (Escape): a join waiting for a free slot is cancelled first;
    // else the page stops loading, and an update check stops waiting.
    void m_ptbStopClick();

    // List commands.
    void m_pcboListsClick();
    void m_ptbNewClick();
    void m_ptbDeleteClick();
    void m_ptbRenameClick();
    void m_ptbSaveClick();
    void m_ptbCreatePlayListClick();
    void UpdateListButtons();
    // The lists differ from the list file: Save is on, and an exit saves them or asks.
    bool m_bUnsaved = false;
    void MarkUnsaved();
    // Only a save that went through, or the start, leaves the lists saved.
    void MarkSaved();

    // The server commands (ServerCommands.cpp) and the lobby (LobbyPane.cpp),
    // wired to the controls by ConnectCommands.
    std::unique_ptr<ServerCommands> m_pCommands;
    std::unique_ptr<LobbyPane> m_pLobby;
    void CreateCommandsAndLobby();
    // The rows' menu opens: the server commands' rule, then the window's own items.
    void m_ppmnuServersPopup();
    // The list shown, made as "Default" first when there is none (Add, a join link).
    ServerList* ShownOrDefaultList();
    // The lobby added a server to the shown list: unsaved, sorted in and scrolled to.
    void ServerJoined();

    // Sorting.
    void m_plvColumnClick(int column);
    // The rows' order under the current sort state, by what their entries hold.
    ServerOrder CurrentOrder() const;
    // Sorts every row again under the current sort state.
    void ResortServers();

    // Refresh of the checked servers.
    void m_pTimerRefreshTimer();

    // Rebuilds the launch bar from the launch entries of the settings.
    void BuildLaunchBar();
    // Starts the program of launch entry n; starting the game can close the window.
    void LaunchButtonClick(int n);

    // The keyboard's way around the window (TfrmMainFocus.cpp).
    void CreateFocusKeys();
    void FocusNextPane(bool forward);
    std::vector<QWidget*> Panes() const;
    bool InBrowser(const QWidget* widget) const;
    // An empty list that has the focus shows a focus frame; true when painted here.
    // Paints widget as it paints itself, then overlay on it; true when done.
    bool PaintOver(QWidget* widget, QEvent* event, const std::function<void(QPainter&)>& overlay);
    bool PaintListFocus(QEvent* event);
    // The History cell of the queued join's row, when it is in sight.
    QModelIndex QueuedJoinRow() const;
    void DrawQueuedJoinMark(QPainter& painter, const QModelIndex& cell);
    bool PaintPaneFocus(QWidget* pane, QEvent* event);
    void FocusMoved();
    static QColor FocusInk(const QPalette& palette, const QColor& ground, bool onSelection);
    static void DrawFocusLine(QPainter& painter, const QRect& rect, const QColor& ink);
    bool m_bPaintingOver = false;
    QMetaObject::Connection m_focusMoves;  // cut first when the window goes

    void CreateControls();
    void CreateHeader(QWidget* parent);
    void CreateListRow(QWidget* parent);
    void CreateServerToolBar(QWidget* parent);
    void CreateServerView(QWidget* parent);
    void CreatePopupMenu();
    void ConnectCommands();

    // The row filter (TfrmMainFilter.cpp): the shown list's filter, and the
    // text each list keeps while the program runs.
    void CreateFilterLine(QWidget* parent);
    void ConnectFilter();
    bool FilterLineKey(QEvent* event);
    // A key of an action of the whole window (not one of a control and its children).
    bool IsWindowKey(const QKeySequence& keys) const;
    void FilterTextChanged(const QString& text);
    void ApplyFilter(const QString& text);
    // The list shown has changed: its own text in the line, over its rows.
    void FilterFollowList();
    // A list about to be deleted.
    void ForgetListFilter(const ServerList* list);
    // A game answer changed the entry: its row is checked again.
    void FilterServer(const ServerItem& server);
    // What the filter lets through, beside the line ("9 of 13 servers").
    void ShowFilterCount();
    QString m_sFilterTip;
    // The entry of the selected row; none when no row is selected.
    ServerItem* SelectedEntry() const;
    ServerFilter m_Filter;
    const ServerList* m_pFilterList = nullptr;
    std::unordered_map<const ServerList*, QString> m_FilterTexts;
    // The whole window, frame included, on the primary screen's available
    // area, centred; its size shrunk to fit but never below the layout's least.
    void PlaceOnScreen(const QSize& size);
    void CreateCheckingPanel(QWidget* parent);
    void ShowUpdateWait(bool waiting);
    void ApplyPaneHeights(int pageHeight, int newsHeight);
    // The height the lobby and news panes may share, the list keeping its
    // least rows; -1 before the layout has placed the panes.
    int PaneRoom() const;

    void SaveLists();
    // Unsaved list changes at an exit: saved when AutoSaveOnExit is 1, else
    // saved if the user says so.
    void SaveChangesOnExit();
    void ShowError(const std::string& message);
    // Runs a command body and shows the program's failure in an error box.
    void Guarded(const std::function<void()>& body);

    std::unique_ptr<ComboBoxListSelector> m_pSelector;
    // The rows of the shown list, and the model the view reads them through.
    std::unique_ptr<ServerRows> m_pRows;
    std::unique_ptr<ServerTableModel> m_pServerModel;
    bool m_bShownOnce = false;
    // The update checks: a hand-over ends the program (EndForUpdate).
    std::unique_ptr<UpdateCheckRunner> m_pUpdateRunner;
    // Pane heights from the settings, applied once the window has its size.
    int m_nPageHeight = 310;
    int m_nNewsHeight = 102;
    bool m_bPanesGaveWay = false;  // the panes are below their stored heights, for the list's rows
};
