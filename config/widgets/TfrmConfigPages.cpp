// The controls of the options dialog, page by page. Every page is laid out by
// a grid, so each caption gets the room the desktop's UI font needs, and the
// controls are made in reading order, which is also their tab order.
#include "config/widgets/TfrmConfig.h"

#include "util/widgets/ControlUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// A caption panel: a raised frame around a left-aligned caption.
QLabel* NewPanel(const QString& caption, QWidget* parent) {
    auto* panel = new QLabel(caption, parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return panel;
}

// A note of two lines under a page's fields. Its height is fixed: a height
// that follows the width would make its page, and so the fixed-size dialog,
// shorter than the others.
QLabel* NewNote(const QString& text, QWidget* page) {
    auto* note = new QLabel(text, page);
    note->setWordWrap(true);
    QSizePolicy policy = note->sizePolicy();
    policy.setHeightForWidth(false);
    note->setSizePolicy(policy);
    note->setMinimumHeight(2 * note->fontMetrics().lineSpacing() + 4);
    return note;
}

// The width of n average characters of the widget's font.
int CharsWide(const QWidget* widget, int n) {
    return QFontMetrics(widget->font()).horizontalAdvance(QLatin1Char('x')) * n;
}

QGridLayout* NewGrid(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    return grid;
}

// Pushes the rows of a page to its top.
void EndRows(QGridLayout* grid, int columns) {
    grid->setRowStretch(grid->rowCount(), 1);
    grid->setColumnStretch(columns, 1);
}

// A check box that sits beside its caption panel: the panel's words name it.
QCheckBox* NewPanelCheck(QLabel* panel, QWidget* parent) {
    auto* check = new QCheckBox(parent);
    check->setAccessibleName(CaptionWords(panel));
    return check;
}

QIcon ToolIcon(const char* themeName, QStyle::StandardPixmap fallback, const QWidget* widget) {
    return QIcon::fromTheme(QString::fromLatin1(themeName), widget->style()->standardIcon(fallback));
}
}  // namespace

void TfrmConfig::CreateControls() {
    setWindowTitle("Options");
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);  // a fixed-size border
    m_ppgcOptions = new QTabWidget(this);
    // Every page's tab in sight: the dialog grows to the tab bar's width.
    m_ppgcOptions->setUsesScrollButtons(false);
    main->addWidget(m_ppgcOptions);
    m_ppgcOptions->addTab(CreateGameSetupPage(), "Game Setup");
    m_ppgcOptions->addTab(CreatePingPage(), "Ping Options");
    m_ppgcOptions->addTab(CreateTracePage(), "Trace Options");
    m_ppgcOptions->addTab(CreateMiscPage(), "Misc");
    m_ppgcOptions->addTab(CreateProxyPage(), "Proxy");
    m_ppgcOptions->addTab(CreateLaunchPage(), "Launch");
    m_ppgcOptions->addTab(CreateStatGamesPage(), "Stat Games");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pcmdOk = new QPushButton("&Ok", this);
    m_pcmdCancel = new QPushButton("&Cancel", this);
    // Enter confirms from the controls that do not move on with it.
    m_pcmdOk->setDefault(true);
    m_pcmdOk->setToolTip("Keep these settings and save them");
    m_pcmdCancel->setToolTip("Close without changing any setting");
    buttons->addWidget(m_pcmdOk);
    buttons->addWidget(m_pcmdCancel);
    main->addLayout(buttons);
    NameInputsByTheirLabels(this);
}

QLineEdit* TfrmConfig::NewEdit(QWidget* page, const std::string& key, bool digitsOnly, bool enterAsTab) {
    auto* edit = new QLineEdit(page);
    if (!key.empty())
        m_vTextFields[key] = edit;
    if (digitsOnly) {
        m_vDigitEdits.push_back(edit);
        edit->setFixedWidth(CharsWide(edit, 9));
    } else {
        edit->setMinimumWidth(CharsWide(edit, 48));
    }
    if (enterAsTab)
        m_vEnterAsTabEdits.push_back(edit);
    return edit;
}

QWidget* TfrmConfig::CreateGameSetupPage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    auto* folder = NewPanel(" Kordax Folder:", page);
    m_ptxtKordaxFolder = NewEdit(page, kKordaxFolder.Name, false, true);
    m_ptxtKordaxFolder->setToolTip("If this is empty, you have to locate Kordax.exe by pressing the ... button");
    m_ptxtKordaxFolder->setAccessibleName("Kordax Folder");
    m_pcmdLocateKordax = new QPushButton("...", page);
    m_pcmdLocateKordax->setAccessibleName("Locate Kordax.exe");
    m_pcmdLocateKordax->setToolTip("Locate kordax.exe");
    m_pcmdLocateKordax->setFixedWidth(CharsWide(m_pcmdLocateKordax, 4));
    grid->addWidget(folder, 0, 0);
    grid->addWidget(m_ptxtKordaxFolder, 0, 1);
    grid->addWidget(m_pcmdLocateKordax, 0, 2);

    const struct {
        const char* caption;
        Setting<std::string> setting;
        QLineEdit** edit;
    } rows[] = {
        {" Homepage Browser:", kHomePageBrowser, &m_ptxtHomePageBrowser},
        {" Play Stats Link:", kPlayStatsLink, &m_ptxtPlayStatsLink},
        {" Browse Vexa Link:", kBrowseVexaLink, &m_ptxtBrowseVexaLink},
        {" Browse Public Link:", kBrowsePublicLink, &m_ptxtBrowsePublicLink},
        {" Browse Private Link:", kBrowsePrivateLink, &m_ptxtBrowsePrivateLink},
        {" Join Link:", kJoinLink, &m_ptxtJoinLink},
        {" Run Windows programs with:", kWindowsRunner, &m_ptxtWindowsRunner},
    };
    int row = 1;
    for (const auto& r : rows) {
        grid->addWidget(NewPanel(r.caption, page), row, 0);
        *r.edit = NewEdit(page, r.setting.Name, false, true);
        grid->addWidget(*r.edit, row, 1, 1, 2);
        ++row;
    }
    m_ptxtWindowsRunner->setAccessibleName("Run Windows programs with");
    m_ptxtWindowsRunner->setToolTip(
        "The command that starts Windows programs such as kordax.exe, for example wine; "
        "empty: start them directly");

    // What the folder is, where the game is a Windows program.
    QLabel* note = NewNote(
        "The Kordax folder is the folder that holds the game's kordax.exe. On Linux the game "
        "runs under Wine, so it lies in a Wine prefix, for example ~/.wine/drive_c/Games/Kordax/.",
        page);
    note->setObjectName("m_plblKordaxFolderNote");
    grid->addWidget(note, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

void TfrmConfig::AddDigitRow(QGridLayout* grid, int& row, const char* caption, const Setting<int32_t>& setting,
                             QLineEdit*& edit) {
    QWidget* page = grid->parentWidget();
    grid->addWidget(NewPanel(caption, page), row, 0);
    edit = NewEdit(page, setting.Name, true, true);
    grid->addWidget(edit, row, 1);
    ++row;
}

void TfrmConfig::AddLimitRows(QGridLayout* grid, int& row, const char* firstHeading, const LimitEdits& limits) {
    // Green and yellow limits under two column headings, then the red row.
    QWidget* page = grid->parentWidget();
    grid->addWidget(new QLabel(firstHeading, page), row, 1);
    grid->addWidget(new QLabel("Max Loss (%)", page), row, 2);
    ++row;
    const char* const colours[] = {" Green:", " Yellow:"};
    for (int line = 0; line < 2; ++line) {
        grid->addWidget(NewPanel(colours[line], page), row, 0);
        for (int column = 0; column < 2; ++column) {
            const auto& [setting, edit] = limits[size_t(line * 2 + column)];
            *edit = NewEdit(page, setting.Name, true, true);
            // Named by its row and its column: "Green Max Loss (%)".
            (*edit)->setAccessibleName(QString::fromLatin1(colours[line]).trimmed().remove(QLatin1Char(':')) + ' ' +
                                       QString::fromLatin1(column == 0 ? firstHeading : "Max Loss (%)"));
            grid->addWidget(*edit, row, 1 + column);
        }
        ++row;
    }
    grid->addWidget(NewPanel(" Red:", page), row, 0);
    grid->addWidget(new QLabel("Above Yellow", page), row, 1, 1, 2);
    ++row;
}

QWidget* TfrmConfig::CreatePingPage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    int row = 0;
    AddDigitRow(grid, row, " Number of pings:", kPingNumberOfPings, m_ptxtPingNumberOfPings);
    AddDigitRow(grid, row, " Number of bytes in ping:", kPingNumberOfBytesInPing, m_ptxtPingNumberOfBytesInPing);
    m_ptxtPingNumberOfBytesInPing->setToolTip("32 bytes is a good ping size");
    AddDigitRow(grid, row, " Ping timeout (ms):", kPingTimeOutPing, m_ptxtPingTimeOutPing);
    AddLimitRows(grid, row, "Max Ping (ms)",
                 {{{kPingGreenMaxPing, &m_ptxtPingGreenMaxPing},
                   {kPingGreenMaxLoss, &m_ptxtPingGreenMaxLoss},
                   {kPingYellowMaxPing, &m_ptxtPingYellowMaxPing},
                   {kPingYellowMaxLoss, &m_ptxtPingYellowMaxLoss}}});
    EndRows(grid, 3);
    return page;
}

QWidget* TfrmConfig::CreateTracePage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    int row = 0;
    AddDigitRow(grid, row, " Number of pings pr hop:", kTraceNumberOfPings, m_ptxtTraceNumberOfPings);
    AddDigitRow(grid, row, " Number of bytes in ping:", kTraceNumberOfBytesInPing, m_ptxtTraceNumberOfBytesInPing);
    m_ptxtTraceNumberOfBytesInPing->setToolTip("32 bytes is a good ping size");
    AddDigitRow(grid, row, " Ping timeout (ms):", kTraceTimeOutPing, m_ptxtTraceTimeOutPing);
    AddLimitRows(grid, row, "Max Range (ms)",
                 {{{kTraceGreenMaxRange, &m_ptxtTraceGreenMaxRange},
                   {kTraceGreenMaxLoss, &m_ptxtTraceGreenMaxLoss},
                   {kTraceYellowMaxRange, &m_ptxtTraceYellowMaxRange},
                   {kTraceYellowMaxLoss, &m_ptxtTraceYellowMaxLoss}}});

    auto* resolve = NewPanel(" Resolve names:", page);
    m_pchkTraceResolveNames = NewPanelCheck(resolve, page);
    m_pchkTraceDontResolveFirstHop = new QCheckBox("Skip First Hop", page);
    m_vFlagFields[kTraceResolveNames.Name] = m_pchkTraceResolveNames;
    m_vFlagFields[kTraceDontResolveFirstHop.Name] = m_pchkTraceDontResolveFirstHop;
    grid->addWidget(resolve, row, 0);
    grid->addWidget(m_pchkTraceResolveNames, row, 1);
    grid->addWidget(m_pchkTraceDontResolveFirstHop, row, 2);
    ++row;
    AddDigitRow(grid, row, " Max number of hops:", kTraceMaxHops, m_ptxtTraceMaxHops);
    AddDigitRow(grid, row, " Repeat every (ms):", kTraceRepeatInterval, m_ptxtTraceRepeatInterval);
    m_ptxtTraceRepeatInterval->setToolTip(
        "A repeating trace starts a cycle at most this often (at least 100 ms), "
        "so that no router on the way is flooded");
    EndRows(grid, 3);
    return page;
}

QWidget* TfrmConfig::CreateMiscPage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    int row = 0;
    m_pchkCloseVurazaOnJoin = new QCheckBox("Close pinger on join:", page);
    m_pchkCloseVurazaOnJoin->setAccessibleName("Close pinger on join");
    m_vFlagFields[kCloseVurazaOnJoin.Name] = m_pchkCloseVurazaOnJoin;
    grid->addWidget(m_pchkCloseVurazaOnJoin, row++, 0, 1, 2);

    grid->addWidget(NewPanel(" Autorefresh mode:", page), row, 0);
    m_poptAutoRefreshIcmpAndVexa = new QRadioButton("One ICMP Ping and one Vexa Ping", page);
    m_poptAutoRefreshVexa = new QRadioButton("One Vexa Ping", page);
    m_poptAutoRefreshVexa->setChecked(true);
    grid->addWidget(m_poptAutoRefreshIcmpAndVexa, row++, 1);
    grid->addWidget(m_poptAutoRefreshVexa, row++, 1);

    auto addCheck = [&](const char* caption, const Setting<bool>& setting, QCheckBox** check) {
        auto* panel = NewPanel(caption, page);
        *check = NewPanelCheck(panel, page);
        m_vFlagFields[setting.Name] = *check;
        grid->addWidget(panel, row, 0);
        grid->addWidget(*check, row, 1);
        ++row;
    };
    addCheck(" Auto create playlist on exit:", kAutoCreateOnExit, &m_pchkAutoCreateOnExit);
    addCheck(" Auto save on exit:", kAutoSaveOnExit, &m_pchkAutoSaveOnExit);
    addCheck(" Keep server history on disk:", kKeepHistoryOnDisk, &m_pchkKeepHistoryOnDisk);
    addCheck(" Window in English:", kEnglishOnly, &m_pchkEnglishOnly);
    m_pchkEnglishOnly->setToolTip("Show the window in English whatever the desktop's language (from the next start)");

    AddDigitRow(grid, row, " Local UDP Port:", kDefaultPort, m_ptxtDefaultPort);
    AddDigitRow(grid, row, " Default Vexa UDP port:", kDefaultVexaPort, m_ptxtDefaultVexaPort);
    AddDigitRow(grid, row, " Retrieve timeout:", kRetrieveTimeout, m_ptxtRetrieveTimeout);
    EndRows(grid, 2);
    return page;
}

QWidget* TfrmConfig::CreateProxyPage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    grid->addWidget(NewPanel(" ProxyType:", page), 0, 0);
    m_pcboProxyType = new QComboBox(page);
    m_pcboProxyType->addItems({"No Proxy", "Socks 4", "Socks 4a", "Socks 5", "HTTP Proxy"});
    m_pcboProxyType->setAccessibleName("Proxy type");
    grid->addWidget(m_pcboProxyType, 0, 1, Qt::AlignLeft);

    auto* server = new QGroupBox("Server", page);
    auto* serverGrid = NewGrid(server);
    m_plblProxyServer = NewPanel(" ProxyServer:", server);
    m_ptxtProxyServer = NewEdit(server, kProxyServer.Name, false, true);
    m_plblProxyPort = NewPanel(" ProxyPort:", server);
    m_ptxtProxyPort = NewEdit(server, kProxyPort.Name, true, true);
    serverGrid->addWidget(m_plblProxyServer, 0, 0);
    serverGrid->addWidget(m_ptxtProxyServer, 0, 1);
    serverGrid->addWidget(m_plblProxyPort, 1, 0);
    serverGrid->addWidget(m_ptxtProxyPort, 1, 1, Qt::AlignLeft);
    grid->addWidget(server, 1, 0, 1, 2);

    auto* auth = new QGroupBox("Authenticate", page);
    auto* authGrid = NewGrid(auth);
    m_plblProxyAuth = NewPanel(" Use  Authentication:", auth);
    m_pchkProxyAuth = NewPanelCheck(m_plblProxyAuth, auth);
    m_vFlagFields[kProxyAuth.Name] = m_pchkProxyAuth;
    m_plblProxyUserName = NewPanel(" ProxyUserName:", auth);
    m_ptxtProxyUserName = NewEdit(auth, kProxyUserName.Name, false, true);
    m_plblProxyPassword = NewPanel(" ProxyPassword:", auth);
    m_ptxtProxyPassword = NewEdit(auth, kProxyPassword.Name, false, true);
    m_ptxtProxyPassword->setEchoMode(QLineEdit::Password);
    authGrid->addWidget(m_plblProxyAuth, 0, 0);
    authGrid->addWidget(m_pchkProxyAuth, 0, 1);
    authGrid->addWidget(m_plblProxyUserName, 1, 0);
    authGrid->addWidget(m_ptxtProxyUserName, 1, 1);
    authGrid->addWidget(m_plblProxyPassword, 2, 0);
    authGrid->addWidget(m_ptxtProxyPassword, 2, 1);
    grid->addWidget(auth, 2, 0, 1, 2);

    auto* update = new QGroupBox("Update", page);
    auto* updateGrid = NewGrid(update);
    m_ptxtUpdateURL = NewEdit(update, kUpdateURL.Name, false, true);
    m_ptxtUpdateURL->setToolTip("The web folder the program's updates come from; an https address needs no key");
    m_ptxtUpdatePublicKey = NewEdit(update, kUpdatePublicKey.Name, false, true);
    m_ptxtUpdatePublicKey->setPlaceholderText("minisign public key: its base64 line, or paste its .pub file");
    m_ptxtUpdatePublicKey->setToolTip(
        "Update files must carry a minisign signature by this key; "
        "empty: only files fetched over https are trusted");
    m_ptxtMaxUpdateFileMB = NewEdit(update, kMaxUpdateFileMB.Name, true, true);
    m_ptxtMaxUpdateFileMB->setToolTip("An update file larger than this many megabytes is refused");
    updateGrid->addWidget(NewPanel(" UpdateURL:", update), 0, 0);
    updateGrid->addWidget(m_ptxtUpdateURL, 0, 1);
    updateGrid->addWidget(NewPanel(" UpdatePublicKey:", update), 1, 0);
    updateGrid->addWidget(m_ptxtUpdatePublicKey, 1, 1);
    updateGrid->addWidget(NewPanel(" MaxUpdateFileMB:", update), 2, 0);
    updateGrid->addWidget(m_ptxtMaxUpdateFileMB, 2, 1, Qt::AlignLeft);
    grid->addWidget(update, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* TfrmConfig::CreateLaunchPage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    m_plvLaunch = new QTreeWidget(page);
    m_plvLaunch->setColumnCount(2);
    m_plvLaunch->setHeaderLabels({"Name", "Path"});
    m_plvLaunch->setRootIsDecorated(false);
    m_plvLaunch->setSelectionMode(QAbstractItemView::SingleSelection);
    m_plvLaunch->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_plvLaunch->setSortingEnabled(false);
    m_plvLaunch->header()->setSectionsClickable(false);
    m_plvLaunch->setColumnWidth(0, CharsWide(m_plvLaunch, 18));
    m_plvLaunch->setAccessibleName("Launch");
    grid->addWidget(m_plvLaunch, 0, 0, 1, 3);

    auto* moves = new QVBoxLayout;
    auto newTool = [&](const char* hint, const char* theme, QStyle::StandardPixmap fallback) {
        auto* tool = new QToolButton(page);
        tool->setIcon(ToolIcon(theme, fallback, tool));
        tool->setToolTip(hint);
        tool->setAccessibleName(hint);
        tool->setFocusPolicy(Qt::StrongFocus);
        tool->setEnabled(false);
        moves->addWidget(tool);
        return tool;
    };
    m_ptbLaunchRemove = newTool("Remove application from launch bar", "list-remove", QStyle::SP_TrashIcon);
    m_ptbLaunchUp = newTool("Move application up", "go-up", QStyle::SP_ArrowUp);
    m_ptbLaunchDown = newTool("Move application down", "go-down", QStyle::SP_ArrowDown);
    moves->addStretch(1);
    grid->addLayout(moves, 0, 3);

    grid->addWidget(NewPanel(" Name:", page), 1, 0);
    m_ptxtLaunchName = NewEdit(page, "", false, false);
    m_ptxtLaunchName->setAccessibleName("Name");
    grid->addWidget(m_ptxtLaunchName, 1, 1, 1, 2);

    grid->addWidget(NewPanel(" Path:", page), 2, 0);
    m_ptxtLaunchPath = NewEdit(page, "", false, false);
    m_ptxtLaunchPath->setAccessibleName("Path");
    m_ptxtLaunchPath->setToolTip("A command line: the program, then its arguments; quote a part that holds spaces");
    m_pcmdLocateLaunch = new QPushButton("...", page);
    m_pcmdLocateLaunch->setAccessibleName("Locate application to launch");
    m_pcmdLocateLaunch->setToolTip("Locate the program to launch");
    m_pcmdLocateLaunch->setFixedWidth(CharsWide(m_pcmdLocateLaunch, 4));
    grid->addWidget(m_ptxtLaunchPath, 2, 1);
    grid->addWidget(m_pcmdLocateLaunch, 2, 2);

    m_pcmdLaunchAdd = new QPushButton("Add", page);
    m_pcmdLaunchAdd->setIcon(QIcon::fromTheme("list-add"));
    m_pcmdLaunchAdd->setToolTip("Add application to launch bar");
    m_pcmdLaunchAdd->setEnabled(false);
    grid->addWidget(m_pcmdLaunchAdd, 3, 1, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* TfrmConfig::CreateStatGamesPage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    m_pchkUseExpressLogin = new QCheckBox("Use express login", page);
    m_vFlagFields[kUseExpressLogin.Name] = m_pchkUseExpressLogin;
    grid->addWidget(m_pchkUseExpressLogin, 0, 0, 1, 2);

    m_plblStatLoginName = NewPanel(" Login Name:", page);
    m_ptxtStatLoginName = NewEdit(page, kStatLoginName.Name, false, false);
    m_plblStatPassword = NewPanel(" Password:", page);
    m_ptxtStatPassword = NewEdit(page, kStatPassword.Name, false, false);
    m_ptxtStatPassword->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_plblStatLoginName, 1, 0);
    grid->addWidget(m_ptxtStatLoginName, 1, 1);
    grid->addWidget(m_plblStatPassword, 2, 0);
    grid->addWidget(m_ptxtStatPassword, 2, 1);

    grid->addWidget(NewPanel(" Stat Join Link:", page), 3, 0);
    m_ptxtJoinStatsLink = NewEdit(page, kJoinStatsLink.Name, false, true);
    grid->addWidget(m_ptxtJoinStatsLink, 3, 1);
    grid->addWidget(NewPanel(" Stat Login Link:", page), 4, 0);
    m_ptxtLoginStatsLink = NewEdit(page, kLoginStatsLink.Name, false, true);
    grid->addWidget(m_ptxtLoginStatsLink, 4, 1);

    grid->addWidget(NewNote("Note: If you enable express login, it will expose your login information readable in "
                            "startup.htm and in the cfg file.",
                            page),
                    5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    return page;
}
