// The main window's controls, top to bottom: header, browser, list selector
// row, server tool bar, server list view, news strip.
#include "app/TfrmMain.h"

#include "app/AppIcon.h"
#include "app/LobbyPane.h"
#include "app/MainIcons.h"
#include "app/ServerCommands.h"
#include "app/UpdateCheckRunner.h"
#include "serverlists/ServerRows.h"
#include "serverlists/widgets/QtServerViews.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/ObjectNames.h"
#include "util/widgets/ScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kHeaderHeight = 54;
constexpr int kListRowHeight = 27;
constexpr int kServerBarHeight = 25;
constexpr int kSelectorWidth = 225;
constexpr int kSplitterHandle = 3;
// The rows the list keeps in sight when the window is too small for the
// lobby and news panes' stored heights.
constexpr int kLeastListRows = 8;

QAction* AddButton(QToolBar* bar, MainIcon icon, const QString& caption, const QString& hint,
                   const QKeySequence& key = QKeySequence()) {
    QAction* action = bar->addAction(MainIconFor(icon), caption);
    action->setToolTip(hint);
    if (!key.isEmpty())
        action->setShortcut(key);
    ShowKeysInToolTip(action);
    return action;
}

// The flat bars of the list row and the server commands: pictures only, hints on hover.
// A bar fixed in a row of the window: no handle, and no frame or margin of
// its own around the buttons (the row's height is the buttons' height), kept
// through a change of style.
QToolBar* FixedBar(QWidget* parent, int iconSize, Qt::ToolButtonStyle buttons) {
    auto* bar = new QToolBar(parent);
    bar->setIconSize(QSize(iconSize, iconSize));
    bar->setToolButtonStyle(buttons);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setStyleSheet(QStringLiteral("QToolBar { padding: 0px; border: 0px; }"));
    return bar;
}

QToolBar* SmallBar(QWidget* parent) {
    return FixedBar(parent, 16, Qt::ToolButtonIconOnly);
}

QVBoxLayout* Column(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The place of a browser, which its view fills once the browser engine is
// there (LobbyPane): hidden until then, and named for a screen reader.
QWidget* BrowserPlace(QWidget* pane, const QString& name) {
    auto* place = new QWidget(pane);
    place->setAccessibleName(name);
    Column(place);
    place->hide();
    return place;
}
}  // namespace

void TfrmMain::CreateControls() {
    setWindowTitle(tr("Kordax Rarizu v3.0 - made by players, for players"));
    setWindowIcon(AppIcon());
    QFont font = QApplication::font();
    font.setPointSize(DesktopPoints(8));
    setFont(font);
    resize(857, 750);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    QVBoxLayout* layout = Column(central);

    CreateHeader(central);
    layout->addWidget(m_ppnlHeader);
    CreateCheckingPanel(central);
    layout->addWidget(m_ppnlChecking);

    m_pSplitter = new QSplitter(Qt::Vertical, central);
    m_pSplitter->setHandleWidth(kSplitterHandle);
    // The browsers sit in panes of their own and come up once the window has
    // painted itself: loading the browser engine's library and starting it
    // would otherwise hold the window back. Until then their places stay empty.
    m_ppnlBrowser = new QWidget(m_pSplitter);
    // Room around the page for the frame that shows the focus in it.
    m_ppnlBrowser->setContentsMargins(2, 2, 2, 2);
    www = BrowserPlace(m_ppnlBrowser, tr("Lobby"));
    // A thin bar over the page while it loads; its place is kept when idle, so the page never jumps.
    m_pgbLoading = new QProgressBar(m_ppnlBrowser);
    m_pgbLoading->setAccessibleName(tr("Page loading"));
    m_pgbLoading->setTextVisible(false);
    m_pgbLoading->setFixedHeight(4);
    m_pgbLoading->setRange(0, 100);
    QSizePolicy keepPlace = m_pgbLoading->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_pgbLoading->setSizePolicy(keepPlace);
    m_pgbLoading->hide();
    QVBoxLayout* browser = Column(m_ppnlBrowser);
    browser->addWidget(m_pgbLoading);
    browser->addWidget(www);
    m_ppnlFav = new QWidget(m_pSplitter);
    // Growing the window grows the lists, not the page.
    m_pSplitter->setStretchFactor(0, 0);
    m_pSplitter->setStretchFactor(1, 1);
    layout->addWidget(m_pSplitter, 1);

    QVBoxLayout* fav = Column(m_ppnlFav);
    CreateListRow(m_ppnlFav);
    fav->addWidget(m_ppnlServerLists);
    CreateServerToolBar(m_ppnlFav);
    fav->addWidget(m_pToolSmall);
    CreateFilterLine(m_ppnlFav);
    fav->addWidget(m_ppnlFilter);

    m_pNewsSplitter = new QSplitter(Qt::Vertical, m_ppnlFav);
    m_pNewsSplitter->setHandleWidth(kSplitterHandle);
    CreateServerView(m_pNewsSplitter);
    m_ppnlNews = new QFrame(m_pNewsSplitter);
    m_ppnlNews->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Two pixels: room for the frame that shows the focus in the page.
    m_ppnlNews->setLineWidth(2);
    wwwNews = BrowserPlace(m_ppnlNews, tr("News"));
    Column(m_ppnlNews)->addWidget(wwwNews);
    m_pNewsSplitter->setStretchFactor(0, 1);
    m_pNewsSplitter->setStretchFactor(1, 0);
    // Heights the user chose by hand are kept as they are.
    for (QSplitter* splitter : {m_pSplitter, m_pNewsSplitter})
        connect(splitter, &QSplitter::splitterMoved, this, [this] { m_bPanesGaveWay = false; });
    fav->addWidget(m_pNewsSplitter, 1);
    ApplyPaneHeights(310, 102);

    CreatePopupMenu();

    m_pTimerRefresh = new QTimer(this);
    m_pTimerRefresh->setInterval(2000);

    // The list is named after the list it shows, for a screen reader.
    connect(m_pcboLists, &QComboBox::currentTextChanged, this, [this](const QString& list) {
        m_plvServers->setAccessibleName(list.isEmpty() ? tr("Servers") : tr("Servers of %1").arg(list));
    });
    m_plvServers->setAccessibleName(tr("Servers"));
    setTabOrder(m_pcboLists, m_pedtFilter);
    setTabOrder(m_pedtFilter, m_plvServers);
    setTabOrder(m_plvServers, www);
    setTabOrder(www, wwwNews);
    CreateFocusKeys();
    NameChildren();
    PlaceOnScreen(size());
}

void TfrmMain::NameChildren() {
    // clang-format off
    NameObjects({
        KORDAX_NAME(m_ppnlHeader), KORDAX_NAME(m_ppnlChecking), KORDAX_NAME(m_plblChecking),
        KORDAX_NAME(m_pcmdCancelCheck), KORDAX_NAME(m_pToolLarge), KORDAX_NAME(m_pImage), KORDAX_NAME(m_ptbBack),
        KORDAX_NAME(m_ptbForward), KORDAX_NAME(m_ptbStop), KORDAX_NAME(m_ptbRefresh), KORDAX_NAME(m_ptbHome),
        KORDAX_NAME(m_ptbOptions), KORDAX_NAME(m_ptbDonate), KORDAX_NAME(m_ptbUpdate), KORDAX_NAME(m_ptbAbout),
        KORDAX_NAME(m_ptbExit),
        KORDAX_NAME(m_pSplitter), KORDAX_NAME(m_ppnlBrowser), KORDAX_NAME(www), KORDAX_NAME(m_pgbLoading),
        KORDAX_NAME(m_ppnlFav),
        KORDAX_NAME(m_ppnlServerLists), KORDAX_NAME(m_plblServerLists), KORDAX_NAME(m_pcboLists),
        KORDAX_NAME(m_pToolList), KORDAX_NAME(m_ptbNew), KORDAX_NAME(m_ptbDelete), KORDAX_NAME(m_ptbRename),
        KORDAX_NAME(m_ptbSave), KORDAX_NAME(m_ptbCreatePlayList), KORDAX_NAME(m_pToolLaunch),
        KORDAX_NAME(m_plblJoinQueued),
        KORDAX_NAME(m_pToolSmall), KORDAX_NAME(m_ptbPing), KORDAX_NAME(m_ptbVexaPing), KORDAX_NAME(m_ptbRemove),
        KORDAX_NAME(m_ptbCopyIP), KORDAX_NAME(m_ptbCopyVexaIP), KORDAX_NAME(m_ptbTrace), KORDAX_NAME(m_ptbPingAll),
        KORDAX_NAME(m_ptbVexaPingAll), KORDAX_NAME(m_ptbRemoveAll), KORDAX_NAME(m_ptbCheckAll),
        KORDAX_NAME(m_ptbUncheckAll), KORDAX_NAME(m_ptbAddServer),
        KORDAX_NAME(m_ppnlFilter), KORDAX_NAME(m_pedtFilter), KORDAX_NAME(m_plblFilterCount), KORDAX_NAME(m_pFilterKey),
        KORDAX_NAME(m_plvServers), KORDAX_NAME(m_ppmnuServers), KORDAX_NAME(m_pmnuPingIt),
        KORDAX_NAME(m_pmnuVexaPing), KORDAX_NAME(m_pmnuRemove), KORDAX_NAME(m_pmnuCopyIP),
        KORDAX_NAME(m_pmnuCopyVexaIP), KORDAX_NAME(m_pmnuTrace), KORDAX_NAME(m_pmnuHistory),
        KORDAX_NAME(m_pmnuTellMeWhen), KORDAX_NAME(m_pmnuJoinWhenFree), KORDAX_NAME(m_pmnuAdd),
        KORDAX_NAME(m_pmnuPingAll), KORDAX_NAME(m_pmnuVexaPingAll), KORDAX_NAME(m_pmnuRemoveAll),
        KORDAX_NAME(m_pmnuCheckAll), KORDAX_NAME(m_pmnuUnCheckAll), KORDAX_NAME(m_pHistoryKey),
        KORDAX_NAME(m_pTellMeWhenKey), KORDAX_NAME(m_pJoinWhenFreeKey),
        KORDAX_NAME(m_pNewsSplitter), KORDAX_NAME(m_ppnlNews), KORDAX_NAME(wwwNews),
        KORDAX_NAME(m_pTimerRefresh),
    });
    // clang-format on
}

void TfrmMain::CreateHeader(QWidget* parent) {
    m_ppnlHeader = new QWidget(parent);
    auto* row = new QHBoxLayout(m_ppnlHeader);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_pToolLarge = FixedBar(m_ppnlHeader, 32, Qt::ToolButtonTextUnderIcon);
    m_ptbBack = AddButton(m_pToolLarge, MainIcon::Back, tr("Back"), tr("Go Back"), QKeySequence::Back);
    m_ptbForward = AddButton(m_pToolLarge, MainIcon::Forward, tr("Forward"), tr("Go Forward"), QKeySequence::Forward);
    m_ptbStop =
        AddButton(m_pToolLarge, MainIcon::Stop, tr("Stop"), tr("Stop Loading Page"), QKeySequence(Qt::Key_Escape));
    m_ptbRefresh =
        AddButton(m_pToolLarge, MainIcon::Refresh, tr("Refresh"), tr("Refresh Current Page"), QKeySequence::Refresh);
    m_ptbHome =
        AddButton(m_pToolLarge, MainIcon::Home, tr("Home"), tr("Go Home"), QKeySequence(Qt::ALT | Qt::Key_Home));
    m_pToolLarge->addSeparator();
    m_ptbOptions =
        AddButton(m_pToolLarge, MainIcon::Options, tr("Options"), tr("Options"), QKeySequence(Qt::CTRL | Qt::Key_O));
    m_ptbDonate = AddButton(m_pToolLarge, MainIcon::Donate, tr("Donate"), tr("Donate through PayPal (Secure)"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    m_ptbUpdate = AddButton(m_pToolLarge, MainIcon::Update, tr("Update"), tr("Check for updates"),
                            QKeySequence(Qt::CTRL | Qt::Key_U));
    m_ptbAbout = AddButton(m_pToolLarge, MainIcon::About, tr("About"), tr("About"), QKeySequence::HelpContents);
    // Written out: not every platform theme gives Quit a key.
    m_ptbExit = AddButton(m_pToolLarge, MainIcon::Exit, tr("Exit"), tr("Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    row->addWidget(m_pToolLarge, 1);

    // 54 pixels where the buttons' pictures and captions fit in them; taller
    // where a larger font needs it, so no caption loses its descenders.
    const int height = std::max(kHeaderHeight, m_pToolLarge->sizeHint().height());
    m_ppnlHeader->setFixedHeight(height);
    m_pImage = new QLabel(m_ppnlHeader);
    m_pImage->setFixedSize(217, height);
    m_pImage->setAlignment(Qt::AlignCenter);
    m_pImage->setPixmap(MainLogo(devicePixelRatioF()));
    row->addWidget(m_pImage);
}

void TfrmMain::CreateCheckingPanel(QWidget* parent) {
    m_ppnlChecking = new QFrame(parent);
    m_ppnlChecking->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* row = new QHBoxLayout(m_ppnlChecking);
    row->setContentsMargins(6, 2, 2, 2);
    m_plblChecking = new QLabel(tr("Checking for updates..."), m_ppnlChecking);
    m_pcmdCancelCheck = new QPushButton(tr("Cancel"), m_ppnlChecking);
    m_pcmdCancelCheck->setToolTip(tr("Stop the update check (Esc)"));
    m_pcmdCancelCheck->setAccessibleName(tr("Cancel the update check"));
    m_pcmdCancelCheck->setFocusPolicy(Qt::TabFocus);
    row->addWidget(m_plblChecking);
    row->addStretch(1);
    row->addWidget(m_pcmdCancelCheck);
    m_ppnlChecking->hide();
}

void TfrmMain::ShowUpdateWait(bool waiting) {
    m_ppnlChecking->setVisible(waiting);
    m_ptbUpdate->setEnabled(!waiting);
}

void TfrmMain::CreateListRow(QWidget* parent) {
    m_ppnlServerLists = new QWidget(parent);
    auto* row = new QHBoxLayout(m_ppnlServerLists);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);

    m_plblServerLists = new QLabel(tr(" Server List:"), m_ppnlServerLists);
    m_pcboLists = new QComboBox(m_ppnlServerLists);
    m_pcboLists->setFixedWidth(kSelectorWidth);
    m_pcboLists->setEditable(false);
    m_plblServerLists->setBuddy(m_pcboLists);
    row->addWidget(m_plblServerLists);
    row->addWidget(m_pcboLists);

    m_pToolList = SmallBar(m_ppnlServerLists);
    m_ptbNew = AddButton(m_pToolList, MainIcon::NewList, tr("Add New Server List"), tr("Add New Server List"),
                         QKeySequence::New);
    m_ptbDelete = AddButton(m_pToolList, MainIcon::DeleteList, tr("Delete Current Server List"),
                            tr("Delete Current Server List"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    m_ptbRename = AddButton(m_pToolList, MainIcon::RenameList, tr("Rename Current Server List"),
                            tr("Rename Current Server List"), QKeySequence(Qt::Key_F2));
    m_ptbSave = AddButton(m_pToolList, MainIcon::Save, tr("Save Changes"), tr("Save Changes"), QKeySequence::Save);
    // The lists start as the list file has them.
    m_ptbSave->setEnabled(m_bUnsaved);
    m_pToolList->addSeparator();
    m_ptbCreatePlayList =
        AddButton(m_pToolList, MainIcon::Playlist, tr("Create Playlist (startup.htm)"),
                  tr("Create Playlist (startup.htm)"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    row->addWidget(m_pToolList);

    m_pToolLaunch = SmallBar(m_ppnlServerLists);
    row->addWidget(m_pToolLaunch);
    row->addStretch(1);
    // The specified height where the selector's text fits in it.
    m_ppnlServerLists->setFixedHeight(std::max(kListRowHeight, m_pcboLists->sizeHint().height() + 2));
}

void TfrmMain::CreateServerToolBar(QWidget* parent) {
    m_pToolSmall = SmallBar(parent);
    QToolBar* bar = m_pToolSmall;
    // Enter, as a double-click: a key with Control held would ask Ping for the game query only.
    m_ptbPing = AddButton(bar, MainIcon::Ping, tr("Ping"), tr("ICMP Ping Selected And Refresh GameInfo"));
    m_ptbPing->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    ShowKeysInToolTip(m_ptbPing);
    m_ptbVexaPing = AddButton(bar, MainIcon::VexaPing, tr("Vexa Ping"), tr("Vexa Ping Selected And Refresh GameInfo"),
                              QKeySequence(Qt::CTRL | Qt::Key_G));
    m_ptbRemove = AddButton(bar, MainIcon::Remove, tr("Remove"), tr("Remove Selected"), QKeySequence(Qt::Key_Delete));
    m_ptbCopyIP = AddButton(bar, MainIcon::CopyIP, tr("Copy IP"), tr("Copy IP to Clipboard"), QKeySequence::Copy);
    m_ptbCopyVexaIP = AddButton(bar, MainIcon::CopyKey, tr("Copy Vexa Key"), tr("Copy Vexa IP to Clipboard"),
                                QKeySequence(Qt::CTRL | Qt::Key_K));
    m_ptbTrace = AddButton(bar, MainIcon::Trace, tr("Trace"), tr("Trace Selected"), QKeySequence(Qt::CTRL | Qt::Key_T));
    bar->addSeparator();
    m_ptbPingAll = AddButton(bar, MainIcon::PingAll, tr("Ping All"), tr("ICMP Ping All And Refresh GameInfo"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    m_ptbVexaPingAll =
        AddButton(bar, MainIcon::VexaPingAll, tr("Vexa Ping All"), tr("Vexa Ping All And Refresh GameInfo"),
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    m_ptbRemoveAll = AddButton(bar, MainIcon::RemoveAll, tr("Remove All"), tr("Remove All"),
                               QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    m_ptbCheckAll = AddButton(bar, MainIcon::CheckAll, tr("Check All"), tr("Check All for Autorefresh"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    m_ptbUncheckAll = AddButton(bar, MainIcon::UncheckAll, tr("UnCheck All"), tr("Uncheck all"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    m_ptbAddServer = AddButton(bar, MainIcon::AddServer, tr("Add"), tr("Add Server"), QKeySequence(Qt::Key_Insert));
    // The server commands' keys act while the list has the focus, so Ctrl+C
    // still copies text in the browser.
    for (QAction* action : bar->actions())
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    bar->setFixedHeight(std::max(kServerBarHeight, bar->sizeHint().height()));
}

void TfrmMain::CreateServerView(QWidget* parent) {
    m_plvServers = new QTreeView(parent);
    // The rows of the shown list, which the view reads through its model.
    m_pRows = std::make_unique<ServerRows>();
    m_pServerModel = std::make_unique<ServerTableModel>(*m_pRows);
    m_pServerModel->AttachView(m_plvServers);
    m_plvServers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_plvServers->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_plvServers->header()->setSectionsClickable(true);
    m_plvServers->header()->setStretchLastSection(false);
    m_plvServers->header()->setSortIndicatorShown(false);
    m_plvServers->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection stays visible while another control has the focus.
    QPalette palette = m_plvServers->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_plvServers->setPalette(palette);
    // The server bar's keys are live while the list has the focus.
    m_plvServers->addActions(m_pToolSmall->actions());
    CreateHistoryColumn();
    CreateAlertCommands();
}

void TfrmMain::CreatePopupMenu() {
    m_ppmnuServers = new QMenu(this);
    m_pmnuPingIt = m_ppmnuServers->addAction(tr("Ping"));
    m_pmnuVexaPing = m_ppmnuServers->addAction(tr("Vexa Ping"));
    m_pmnuRemove = m_ppmnuServers->addAction(tr("Remove"));
    m_pmnuCopyIP = m_ppmnuServers->addAction(tr("Copy IP"));
    m_pmnuCopyVexaIP = m_ppmnuServers->addAction(tr("Copy Vexa Key"));
    m_pmnuTrace = m_ppmnuServers->addAction(tr("Trace"));
    m_pmnuHistory = m_ppmnuServers->addAction(tr("History...\tCtrl+H"));
    m_ppmnuServers->addAction(m_pmnuTellMeWhen);
    m_ppmnuServers->addAction(m_pmnuJoinWhenFree);
    m_ppmnuServers->addSeparator();
    m_pmnuAdd = m_ppmnuServers->addAction(tr("Add"));
    m_pmnuPingAll = m_ppmnuServers->addAction(tr("Ping All"));
    m_pmnuVexaPingAll = m_ppmnuServers->addAction(tr("Vexa Ping All"));
    m_pmnuRemoveAll = m_ppmnuServers->addAction(tr("Remove All"));
    m_ppmnuServers->addSeparator();
    m_pmnuCheckAll = m_ppmnuServers->addAction(tr("Check All"));
    m_pmnuUnCheckAll = m_ppmnuServers->addAction(tr("UnCheck All"));
    // The pictures of the matching tool buttons.
    const std::pair<QAction*, QAction*> twins[] = {
        {m_pmnuPingIt, m_ptbPing},         {m_pmnuVexaPing, m_ptbVexaPing},     {m_pmnuRemove, m_ptbRemove},
        {m_pmnuCopyIP, m_ptbCopyIP},       {m_pmnuCopyVexaIP, m_ptbCopyVexaIP}, {m_pmnuTrace, m_ptbTrace},
        {m_pmnuAdd, m_ptbAddServer},       {m_pmnuPingAll, m_ptbPingAll},       {m_pmnuVexaPingAll, m_ptbVexaPingAll},
        {m_pmnuRemoveAll, m_ptbRemoveAll}, {m_pmnuCheckAll, m_ptbCheckAll},     {m_pmnuUnCheckAll, m_ptbUncheckAll},
    };
    // The pictures and the keys of the matching tool buttons: the key is
    // shown in the menu's key column (the text after a tab), the button
    // keeps the key itself.
    for (const auto& [item, button] : twins) {
        item->setIcon(button->icon());
        if (!button->shortcut().isEmpty())
            item->setText(item->text() + '\t' + button->shortcut().toString(QKeySequence::NativeText));
    }
}

void TfrmMain::CreateCommandsAndLobby() {
    ServerCommands::Host commandsHost;
    commandsHost.lists = [this] { return m_pServerLists.get(); };
    commandsHost.shownOrDefaultList = [this] { return ShownOrDefaultList(); };
    commandsHost.changed = [this] { MarkUnsaved(); };
    commandsHost.added = [this] { ResortServers(); };
    m_pCommands = std::make_unique<ServerCommands>(
        ServerCommands::Controls{
            this,
            m_plvServers,
            m_pServerModel.get(),
            m_pcboLists,
            {m_ptbPing, m_ptbVexaPing, m_ptbRemove, m_ptbCopyIP, m_ptbCopyVexaIP, m_ptbTrace, m_ptbPingAll,
             m_ptbVexaPingAll, m_ptbRemoveAll, m_ptbCheckAll, m_ptbUncheckAll, m_ptbAddServer},
            {m_pmnuPingIt, m_pmnuVexaPing, m_pmnuRemove, m_pmnuCopyIP, m_pmnuCopyVexaIP, m_pmnuTrace, m_pmnuPingAll,
             m_pmnuVexaPingAll, m_pmnuRemoveAll, m_pmnuCheckAll, m_pmnuUnCheckAll, m_pmnuAdd}},
        std::move(commandsHost));

    LobbyPane::Host lobbyHost;
    lobbyHost.lists = [this] { return m_pServerLists.get(); };
    lobbyHost.shownOrDefaultList = [this] { return ShownOrDefaultList(); };
    lobbyHost.joined = [this] { ServerJoined(); };
    m_pLobby = std::make_unique<LobbyPane>(
        LobbyPane::Controls{
            this, www, wwwNews, m_ppnlNews, m_pgbLoading, m_ptbBack, m_ptbForward, {m_ptbRefresh, m_ptbHome}},
        std::move(lobbyHost));
}

void TfrmMain::ConnectCommands() {
    connect(m_pcmdCancelCheck, &QPushButton::clicked, this, [this] { m_pUpdateRunner->Cancel(); });
    const std::pair<QAction*, void (TfrmMain::*)()> commands[] = {
        {m_ptbStop, &TfrmMain::m_ptbStopClick},
        {m_ptbOptions, &TfrmMain::m_ptbOptionsClick},
        {m_ptbDonate, &TfrmMain::m_ptbDonateClick},
        {m_ptbUpdate, &TfrmMain::m_ptbUpdateClick},
        {m_ptbAbout, &TfrmMain::m_ptbAboutClick},
        {m_ptbExit, &TfrmMain::m_ptbExitClick},
        {m_ptbNew, &TfrmMain::m_ptbNewClick},
        {m_ptbDelete, &TfrmMain::m_ptbDeleteClick},
        {m_ptbRename, &TfrmMain::m_ptbRenameClick},
        {m_ptbSave, &TfrmMain::m_ptbSaveClick},
        {m_ptbCreatePlayList, &TfrmMain::m_ptbCreatePlayListClick},
        {m_pmnuHistory, &TfrmMain::m_pmnuHistoryClick},
    };
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this, handler);
    ServerCommands* servers = m_pCommands.get();

    // activated, not currentIndexChanged: the model selects items itself and
    // shows the list where it needs to.
    connect(m_pcboLists, &QComboBox::activated, this, &TfrmMain::m_pcboListsClick);
    connect(m_plvServers->selectionModel(), &QItemSelectionModel::selectionChanged, servers,
            &ServerCommands::m_plvServersSelectItem);
    connect(m_plvServers, &QAbstractItemView::doubleClicked, servers, &ServerCommands::m_plvServersDblClick);
    connect(m_plvServers->header(), &QHeaderView::sectionClicked, this, &TfrmMain::m_plvColumnClick);
    connect(m_plvServers, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_ppmnuServers->popup(m_plvServers->viewport()->mapToGlobal(at)); });
    // Shift+F10, as the menu key: the rows' menu at the selected row.
    auto* menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_plvServers->addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this] {
        const QRect row = m_plvServers->visualRect(m_plvServers->currentIndex());
        const QPoint at = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
        m_ppmnuServers->popup(m_plvServers->viewport()->mapToGlobal(at));
    });
    connect(m_ppmnuServers, &QMenu::aboutToShow, this, &TfrmMain::m_ppmnuServersPopup);
    connect(m_pTimerRefresh, &QTimer::timeout, this, &TfrmMain::m_pTimerRefreshTimer);
    // The lobby's buttons and its browsers' events.
    LobbyPane* lobby = m_pLobby.get();
    for (const auto& [action, handler] :
         {std::pair{m_ptbBack, &LobbyPane::m_ptbBackClick}, std::pair{m_ptbForward, &LobbyPane::m_ptbForwardClick},
          std::pair{m_ptbRefresh, &LobbyPane::m_ptbRefreshClick}, std::pair{m_ptbHome, &LobbyPane::m_ptbHomeClick}})
        connect(action, &QAction::triggered, lobby, handler);
    ConnectFilter();
}

void TfrmMain::m_pmnuCheckAllClick() {
    m_pCommands->m_pmnuCheckAllClick();
}

void TfrmMain::m_ppmnuServersPopup() {
    m_pCommands->m_ppmnuServersPopup();
    m_pmnuHistory->setEnabled(m_pmnuCopyIP->isEnabled());
    m_pmnuTellMeWhen->setEnabled(m_pmnuCopyIP->isEnabled());
    // A queued join can always be cancelled from here.
    m_pmnuJoinWhenFree->setEnabled(m_pmnuCopyIP->isEnabled() || m_pmnuJoinWhenFree->isChecked());
}

void TfrmMain::ServerJoined() {
    MarkUnsaved();
    m_pCommands->UpdateServerButtons();
    ResortServers();
    if (const QModelIndex row = m_plvServers->currentIndex();
        row.isValid() && m_plvServers->selectionModel()->isSelected(row))
        m_plvServers->scrollTo(row, QAbstractItemView::EnsureVisible);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pedtFilter && FilterLineKey(event))
        return true;
    if (event->type() == QEvent::Paint) {
        if (watched == m_plvServers->viewport() && PaintListFocus(event))
            return true;
        if ((watched == m_ppnlBrowser || watched == m_ppnlNews) &&
            PaintPaneFocus(static_cast<QWidget*>(watched), event))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::PlaceOnScreen(const QSize& size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(size);
        return;
    }
    // The layout's least size first, so the fitted size never undercuts it.
    if (layout())
        layout()->activate();
    // At a larger desktop font, wide enough for every button of the header
    // beside the logo where the screen has room: none goes into the overflow.
    // At the default font the stored width is the user's, as it was left.
    QSize wanted = size;
    if (DesktopFontScale() > 1.0) {
        const QMargins margins = m_ppnlHeader->layout()->contentsMargins();
        const int header = m_pToolLarge->sizeHint().width() + m_pImage->width() + m_ppnlHeader->layout()->spacing() +
                           margins.left() + margins.right();
        wanted.setWidth(std::max(size.width(), header));
    }
    setGeometry(CentredGeometry(wanted, WindowFrame(this), minimumSize(), screen->availableGeometry()));
}

void TfrmMain::ApplyPaneHeights(int pageHeight, int newsHeight) {
    m_nPageHeight = pageHeight;
    m_nNewsHeight = newsHeight;
    // In a window smaller than the stored heights ask for, the lobby and the
    // news give way in proportion, so the list keeps its least rows.
    const int room = PaneRoom();
    m_bPanesGaveWay = room >= 0 && pageHeight + newsHeight > room && pageHeight + newsHeight > 0;
    if (m_bPanesGaveWay) {
        const double share = double(room) / (pageHeight + newsHeight);
        pageHeight = int(pageHeight * share);
        newsHeight = int(newsHeight * share);
    }
    // The panes below take what is left; the splitters keep these two as set.
    m_pSplitter->setSizes({pageHeight, std::max(1, m_pSplitter->height() - pageHeight)});
    m_pNewsSplitter->setSizes({std::max(1, m_pNewsSplitter->height() - newsHeight), newsHeight});
}

int TfrmMain::PaneRoom() const {
    // Known once the layout has given the panes their heights.
    if (m_pSplitter->height() <= 0 || m_ppnlFav->height() <= 0 || m_pNewsSplitter->height() <= 0)
        return -1;
    // What the list panel has besides the list and the news: its bars.
    const int bars = m_ppnlFav->height() - m_pNewsSplitter->height();
    const int rowHeight = std::max(m_plvServers->fontMetrics().height(), m_plvServers->sizeHintForRow(0));
    const int frame = 2 * m_plvServers->frameWidth();
    const int list = m_plvServers->header()->sizeHint().height() + kLeastListRows * rowHeight + frame +
                     m_plvServers->horizontalScrollBar()->sizeHint().height();
    return std::max(0, m_pSplitter->height() - 2 * m_pSplitter->handleWidth() - bars - list);
}
