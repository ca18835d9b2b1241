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
    // The label gets the page or group box as its Qt parent, which owns it; the caller still has
    // to place it in a grid.
    auto* panel = new QLabel(caption, parent);
    // Word wrap stays off, so a long caption widens column 0 of its grid instead of breaking over
    // two lines.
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
    // sizePolicy() returns a copy, so the changed policy has to be set back on the label.
    QSizePolicy policy = note->sizePolicy();
    policy.setHeightForWidth(false);
    note->setSizePolicy(policy);
    // The floor is two lines of the note's own font plus 4 pixels: with a line spacing of 17 px
    // that is 2 × 17 + 4 = 38 px, whatever width the page gives it.
    note->setMinimumHeight(2 * note->fontMetrics().lineSpacing() + 4);
    return note;
}

// The width of n average characters of the widget's font.
int CharsWide(const QWidget* widget, int n) {
    // Uses the advance of 'x' times n, so widths follow the UI font: at 7 px per 'x', n = 9 gives
    // 63 px.
    return QFontMetrics(widget->font()).horizontalAdvance(QLatin1Char('x')) * n;
}

// Built with the page (or group box) as its parent, the grid becomes that widget's layout. Because
// of this, grid->parentWidget() later returns the page. Every page and every group box uses the
// same 8 px column gap and 4 px row gap.
QGridLayout* NewGrid(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    return grid;
}

// Pushes the rows of a page to its top.
void EndRows(QGridLayout* grid, int columns) {
    // rowCount() is one past the last row in use, so the stretch goes to an empty row below
    // everything. With rows 0 to 6 filled, row 7 takes all the spare height. Column `columns` is
    // likewise the first unused one, so it takes the spare width and the fields keep their own
    // widths.
    grid->setRowStretch(grid->rowCount(), 1);
    grid->setColumnStretch(columns, 1);
}

// A check box that sits beside its caption panel: the panel's words name it.
QCheckBox* NewPanelCheck(QLabel* panel, QWidget* parent) {
    // The check box has no text of its own, so this name is all a screen reader has for it.
    auto* check = new QCheckBox(parent);
    check->setAccessibleName(CaptionWords(panel));
    return check;
}

QIcon ToolIcon(const char* themeName, QStyle::StandardPixmap fallback, const QWidget* widget) {
    // The desktop theme's icon is preferred, and the style's standard pixmap is used when the
    // theme has none under that name.
    return QIcon::fromTheme(QString::fromLatin1(themeName), widget->style()->standardIcon(fallback));
}
}  // namespace

// Makes the whole dialog: the tab widget with its seven pages, then the Ok and Cancel row. Each
// Create*Page builds its page without a parent, and addTab reparents it into the tab widget.
void TfrmConfig::CreateControls() {
    setWindowTitle(tr("Options"));
    // The hint gives the window the thin border of a dialog that cannot be resized, which matches
    // the fixed-size layout below.
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    auto* main = new QVBoxLayout(this);
    // The window is held at the layout's size hint, so it is as big as its largest page and its
    // tab bar need, and the user cannot drag it larger or smaller.
    main->setSizeConstraint(QLayout::SetFixedSize);  // a fixed-size border
    m_ppgcOptions = new QTabWidget(this);
    m_ppgcOptions->setAccessibleName(tr("Options pages"));
    // Every page's tab in sight: the dialog grows to the tab bar's width.
    m_ppgcOptions->setUsesScrollButtons(false);
    main->addWidget(m_ppgcOptions);
    // The tabs appear in the order of these calls, and each page's controls come in the tab order
    // in which they are made inside it.
    m_ppgcOptions->addTab(CreateGameSetupPage(), tr("Game Setup"));
    m_ppgcOptions->addTab(CreatePingPage(), tr("Ping Options"));
    m_ppgcOptions->addTab(CreateTracePage(), tr("Trace Options"));
    m_ppgcOptions->addTab(CreateMiscPage(), tr("Misc"));
    m_ppgcOptions->addTab(CreateProxyPage(), tr("Proxy"));
    m_ppgcOptions->addTab(CreateLaunchPage(), tr("Launch"));
    m_ppgcOptions->addTab(CreateStatGamesPage(), tr("Stat Games"));

    auto* buttons = new QHBoxLayout;
    // The stretch before the two buttons pushes them to the right edge.
    buttons->addStretch(1);
    m_pcmdOk = new QPushButton(tr("&Ok"), this);
    m_pcmdCancel = new QPushButton(tr("&Cancel"), this);
    // Enter confirms from the controls that do not move on with it.
    m_pcmdOk->setDefault(true);
    m_pcmdOk->setToolTip(tr("Keep these settings and save them"));
    m_pcmdCancel->setToolTip(tr("Close without changing any setting"));
    buttons->addWidget(m_pcmdOk);
    buttons->addWidget(m_pcmdCancel);
    main->addLayout(buttons);
    // Comes after every page and both buttons exist, so every control of the dialog is already in
    // place when its inputs are named.
    NameInputsByTheirLabels(this);
}

// Makes every line edit of the pages. A non-empty key registers the edit in m_vTextFields under
// that setting name, and a repeated key would replace the earlier entry. The launch page passes an
// empty key, so its two edits stay out of the map. Digit edits are listed in m_vDigitEdits and get
// a fixed narrow width; edits that take Enter as Tab go into m_vEnterAsTabEdits.
QLineEdit* TfrmConfig::NewEdit(QWidget* page, const std::string& key, bool digitsOnly, bool enterAsTab) {
    auto* edit = new QLineEdit(page);
    if (!key.empty())
        m_vTextFields[key] = edit;
    if (digitsOnly) {
        m_vDigitEdits.push_back(edit);
        // Nine characters wide: at 7 px per 'x' that is 63 px, and the layout never widens it.
        edit->setFixedWidth(CharsWide(edit, 9));
    } else {
        // At least 48 characters, about 336 px at 7 px per 'x'. This minimum is what sets the
        // pages' width.
        edit->setMinimumWidth(CharsWide(edit, 48));
    }
    if (enterAsTab)
        m_vEnterAsTabEdits.push_back(edit);
    return edit;
}

// Row 0 holds the folder edit with its locate button in column 2. The other edits span columns 1
// and 2, so they line up with the folder edit and its button together.
QWidget* TfrmConfig::CreateGameSetupPage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    auto* folder = NewPanel(tr(" Kordax Folder:"), page);
    m_ptxtKordaxFolder = NewEdit(page, kKordaxFolder.Name, false, true);
    m_ptxtKordaxFolder->setToolTip(tr("If this is empty, you have to locate Kordax.exe by pressing the ... button"));
    m_ptxtKordaxFolder->setAccessibleName(tr("Kordax Folder"));
    m_pcmdLocateKordax = new QPushButton("...", page);
    m_pcmdLocateKordax->setAccessibleName(tr("Locate Kordax.exe"));
    m_pcmdLocateKordax->setToolTip(tr("Locate kordax.exe"));
    m_pcmdLocateKordax->setFixedWidth(CharsWide(m_pcmdLocateKordax, 4));
    grid->addWidget(folder, 0, 0);
    grid->addWidget(m_ptxtKordaxFolder, 0, 1);
    grid->addWidget(m_pcmdLocateKordax, 0, 2);

    // Each entry pairs a caption, the setting whose name keys the edit, and the member pointer to
    // fill. The rows are made in this table's order, which is also their tab order.
    const struct {
        QString caption;
        Setting<std::string> setting;
        QLineEdit** edit;
    } rows[] = {
        {tr(" Homepage Browser:"), kHomePageBrowser, &m_ptxtHomePageBrowser},
        {tr(" Play Stats Link:"), kPlayStatsLink, &m_ptxtPlayStatsLink},
        {tr(" Browse Vexa Link:"), kBrowseVexaLink, &m_ptxtBrowseVexaLink},
        {tr(" Browse Public Link:"), kBrowsePublicLink, &m_ptxtBrowsePublicLink},
        {tr(" Browse Private Link:"), kBrowsePrivateLink, &m_ptxtBrowsePrivateLink},
        {tr(" Join Link:"), kJoinLink, &m_ptxtJoinLink},
        {tr(" Run Windows programs with:"), kWindowsRunner, &m_ptxtWindowsRunner},
    };
    // Row 0 is the folder row, so the table's rows take rows 1 to 7.
    int row = 1;
    for (const auto& r : rows) {
        grid->addWidget(NewPanel(r.caption, page), row, 0);
        *r.edit = NewEdit(page, r.setting.Name, false, true);
        grid->addWidget(*r.edit, row, 1, 1, 2);
        ++row;
    }
    // The runner edit is made inside the loop, so its name and tip can only be set after it.
    m_ptxtWindowsRunner->setAccessibleName(tr("Run Windows programs with"));
    m_ptxtWindowsRunner->setToolTip(
        tr("The command that starts Windows programs such as kordax.exe, for example wine; "
           "empty: start them directly"));

    // What the folder is, where the game is a Windows program.
    QLabel* note =
        NewNote(tr("The Kordax folder is the folder that holds the game's kordax.exe. On Linux the game "
                   "runs under Wine, so it lies in a Wine prefix, for example ~/.wine/drive_c/Games/Kordax/."),
                page);
    note->setObjectName("m_plblKordaxFolderNote");
    // After the loop row is 8. The note takes row 8 across all three columns, and row++ leaves 9,
    // the empty row that takes the stretch.
    grid->addWidget(note, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    // Column 1 takes the spare width, so the edits grow while the "..." button keeps its
    // four-character width.
    grid->setColumnStretch(1, 1);
    return page;
}

// Adds one caption-and-digit-edit row at `row` and moves `row` on, so calls can follow one another
// on the same grid. The page comes from the grid's parent widget, the widget NewGrid was given.
void TfrmConfig::AddDigitRow(QGridLayout* grid, int& row, const QString& caption, const Setting<int32_t>& setting,
                             QLineEdit*& edit) {
    QWidget* page = grid->parentWidget();
    grid->addWidget(NewPanel(caption, page), row, 0);
    edit = NewEdit(page, setting.Name, true, true);
    grid->addWidget(edit, row, 1);
    ++row;
}

void TfrmConfig::AddLimitRows(QGridLayout* grid, int& row, const QString& firstHeading, const LimitEdits& limits) {
    // Green and yellow limits under two column headings, then the red row.
    QWidget* page = grid->parentWidget();
    const QString headings[] = {firstHeading, tr("Max Loss (%)")};
    // The headings are plain labels with no panel frame, over columns 1 and 2.
    grid->addWidget(new QLabel(headings[0], page), row, 1);
    grid->addWidget(new QLabel(headings[1], page), row, 2);
    ++row;
    const QString colours[] = {tr(" Green:"), tr(" Yellow:")};
    for (int line = 0; line < 2; ++line) {
        QLabel* panel = NewPanel(colours[line], page);
        grid->addWidget(panel, row, 0);
        for (int column = 0; column < 2; ++column) {
            const auto& [setting, edit] = limits[size_t(line * 2 + column)];
            *edit = NewEdit(page, setting.Name, true, true);
            // Named by its row and its column: "Green Max Loss (%)".
            //: A limit's name for screen readers: its row (a colour), then its column's heading.
            (*edit)->setAccessibleName(tr("%1 %2").arg(CaptionWords(panel), headings[column]));
            grid->addWidget(*edit, row, 1 + column);
        }
        ++row;
    }
    grid->addWidget(NewPanel(tr(" Red:"), page), row, 0);
    // The red row has no edit of its own: its text spans both limit columns and says that red is
    // whatever lies above yellow.
    grid->addWidget(new QLabel(tr("Above Yellow"), page), row, 1, 1, 2);
    ++row;
}

// Rows 0 to 2 hold the three digit edits and rows 3 to 6 the limit block (headings, green, yellow,
// red). EndRows then stretches row 7.
QWidget* TfrmConfig::CreatePingPage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    int row = 0;
    AddDigitRow(grid, row, tr(" Number of pings:"), kPingNumberOfPings, m_ptxtPingNumberOfPings);
    AddDigitRow(grid, row, tr(" Number of bytes in ping:"), kPingNumberOfBytesInPing, m_ptxtPingNumberOfBytesInPing);
    m_ptxtPingNumberOfBytesInPing->setToolTip(tr("32 bytes is a good ping size"));
    AddDigitRow(grid, row, tr(" Ping timeout (ms):"), kPingTimeOutPing, m_ptxtPingTimeOutPing);
    // The four pairs are listed in the order AddLimitRows indexes them: green's two columns, then
    // yellow's.
    AddLimitRows(grid, row, tr("Max Ping (ms)"),
                 {{{kPingGreenMaxPing, &m_ptxtPingGreenMaxPing},
                   {kPingGreenMaxLoss, &m_ptxtPingGreenMaxLoss},
                   {kPingYellowMaxPing, &m_ptxtPingYellowMaxPing},
                   {kPingYellowMaxLoss, &m_ptxtPingYellowMaxLoss}}});
    // Columns 0 to 2 are in use, so column 3 takes the spare width.
    EndRows(grid, 3);
    return page;
}

// The same layout as the ping page through row 6. The resolve row follows at row 7, then max hops
// at row 8 and the repeat interval at row 9.
QWidget* TfrmConfig::CreateTracePage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    int row = 0;
    AddDigitRow(grid, row, tr(" Number of pings pr hop:"), kTraceNumberOfPings, m_ptxtTraceNumberOfPings);
    AddDigitRow(grid, row, tr(" Number of bytes in ping:"), kTraceNumberOfBytesInPing, m_ptxtTraceNumberOfBytesInPing);
    m_ptxtTraceNumberOfBytesInPing->setToolTip(tr("32 bytes is a good ping size"));
    AddDigitRow(grid, row, tr(" Ping timeout (ms):"), kTraceTimeOutPing, m_ptxtTraceTimeOutPing);
    AddLimitRows(grid, row, tr("Max Range (ms)"),
                 {{{kTraceGreenMaxRange, &m_ptxtTraceGreenMaxRange},
                   {kTraceGreenMaxLoss, &m_ptxtTraceGreenMaxLoss},
                   {kTraceYellowMaxRange, &m_ptxtTraceYellowMaxRange},
                   {kTraceYellowMaxLoss, &m_ptxtTraceYellowMaxLoss}}});

    auto* resolve = NewPanel(tr(" Resolve names:"), page);
    m_pchkTraceResolveNames = NewPanelCheck(resolve, page);
    // This check box has its own text, so unlike the resolve check it needs no panel to name it.
    m_pchkTraceDontResolveFirstHop = new QCheckBox(tr("Skip First Hop"), page);
    // Both flags are registered under their setting names, just as NewEdit registers text edits.
    m_vFlagFields[kTraceResolveNames.Name] = m_pchkTraceResolveNames;
    m_vFlagFields[kTraceDontResolveFirstHop.Name] = m_pchkTraceDontResolveFirstHop;
    grid->addWidget(resolve, row, 0);
    grid->addWidget(m_pchkTraceResolveNames, row, 1);
    grid->addWidget(m_pchkTraceDontResolveFirstHop, row, 2);
    ++row;
    AddDigitRow(grid, row, tr(" Max number of hops:"), kTraceMaxHops, m_ptxtTraceMaxHops);
    AddDigitRow(grid, row, tr(" Repeat every (ms):"), kTraceRepeatInterval, m_ptxtTraceRepeatInterval);
    m_ptxtTraceRepeatInterval->setToolTip(
        tr("A repeating trace starts a cycle at most this often (at least 100 ms), "
           "so that no router on the way is flooded"));
    EndRows(grid, 3);
    return page;
}

// The close-on-join check box spans columns 0 and 1 in row 0. The two radio buttons take rows 1
// and 2 in column 1, with the caption panel beside the first one only.
QWidget* TfrmConfig::CreateMiscPage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    int row = 0;
    m_pchkCloseVurazaOnJoin = new QCheckBox(tr("Close pinger on join:"), page);
    m_pchkCloseVurazaOnJoin->setAccessibleName(tr("Close pinger on join"));
    m_vFlagFields[kCloseVurazaOnJoin.Name] = m_pchkCloseVurazaOnJoin;
    grid->addWidget(m_pchkCloseVurazaOnJoin, row++, 0, 1, 2);

    grid->addWidget(NewPanel(tr(" Autorefresh mode:"), page), row, 0);
    // Both radio buttons have the same parent, so Qt lets only one of them be checked at a time.
    m_poptAutoRefreshIcmpAndVexa = new QRadioButton(tr("One ICMP Ping and one Vexa Ping"), page);
    m_poptAutoRefreshVexa = new QRadioButton(tr("One Vexa Ping"), page);
    // One of the pair is checked from the start, so the group never shows with neither chosen.
    m_poptAutoRefreshVexa->setChecked(true);
    grid->addWidget(m_poptAutoRefreshIcmpAndVexa, row++, 1);
    grid->addWidget(m_poptAutoRefreshVexa, row++, 1);

    // Captures by reference, so each call adds its row at the shared `row` and moves it on for the
    // digit rows after it.
    auto addCheck = [&](const QString& caption, const Setting<bool>& setting, QCheckBox** check) {
        auto* panel = NewPanel(caption, page);
        *check = NewPanelCheck(panel, page);
        m_vFlagFields[setting.Name] = *check;
        grid->addWidget(panel, row, 0);
        grid->addWidget(*check, row, 1);
        ++row;
    };
    addCheck(tr(" Auto create playlist on exit:"), kAutoCreateOnExit, &m_pchkAutoCreateOnExit);
    addCheck(tr(" Auto save on exit:"), kAutoSaveOnExit, &m_pchkAutoSaveOnExit);
    addCheck(tr(" Keep server history on disk:"), kKeepHistoryOnDisk, &m_pchkKeepHistoryOnDisk);
    addCheck(tr(" Window in English:"), kEnglishOnly, &m_pchkEnglishOnly);
    m_pchkEnglishOnly->setToolTip(
        tr("Show the window in English whatever the desktop's language (from the next start)"));

    AddDigitRow(grid, row, tr(" Local UDP Port:"), kDefaultPort, m_ptxtDefaultPort);
    AddDigitRow(grid, row, tr(" Default Vexa UDP port:"), kDefaultVexaPort, m_ptxtDefaultVexaPort);
    AddDigitRow(grid, row, tr(" Retrieve timeout:"), kRetrieveTimeout, m_ptxtRetrieveTimeout);
    // Columns 0 and 1 are in use, so column 2 takes the spare width.
    EndRows(grid, 2);
    return page;
}

// The page grid holds the type in row 0 and the Server, Authenticate and Update group boxes in
// rows 1 to 3, each spanning both columns; row 4 takes the stretch. Each group box gets its own
// grid from NewGrid, so its captions line up within the box, not across the page.
QWidget* TfrmConfig::CreateProxyPage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    grid->addWidget(NewPanel(tr(" ProxyType:"), page), 0, 0);
    m_pcboProxyType = new QComboBox(page);
    // Read by index (ProxyTypeIndex), never by text. The SOCKS versions are protocol names.
    m_pcboProxyType->addItems({tr("No Proxy"), "Socks 4", "Socks 4a", "Socks 5", tr("HTTP Proxy")});
    m_pcboProxyType->setAccessibleName(tr("Proxy type"));
    // With AlignLeft the combo box keeps its size hint instead of filling column 1.
    grid->addWidget(m_pcboProxyType, 0, 1, Qt::AlignLeft);

    auto* server = new QGroupBox(tr("Server"), page);
    auto* serverGrid = NewGrid(server);
    m_plblProxyServer = NewPanel(tr(" ProxyServer:"), server);
    m_ptxtProxyServer = NewEdit(server, kProxyServer.Name, false, true);
    m_plblProxyPort = NewPanel(tr(" ProxyPort:"), server);
    m_ptxtProxyPort = NewEdit(server, kProxyPort.Name, true, true);
    serverGrid->addWidget(m_plblProxyServer, 0, 0);
    serverGrid->addWidget(m_ptxtProxyServer, 0, 1);
    serverGrid->addWidget(m_plblProxyPort, 1, 0);
    // The port edit keeps its fixed digit width at the left of its cell.
    serverGrid->addWidget(m_ptxtProxyPort, 1, 1, Qt::AlignLeft);
    grid->addWidget(server, 1, 0, 1, 2);

    auto* auth = new QGroupBox(tr("Authenticate"), page);
    auto* authGrid = NewGrid(auth);
    m_plblProxyAuth = NewPanel(tr(" Use  Authentication:"), auth);
    m_pchkProxyAuth = NewPanelCheck(m_plblProxyAuth, auth);
    m_vFlagFields[kProxyAuth.Name] = m_pchkProxyAuth;
    m_plblProxyUserName = NewPanel(tr(" ProxyUserName:"), auth);
    m_ptxtProxyUserName = NewEdit(auth, kProxyUserName.Name, false, true);
    m_plblProxyPassword = NewPanel(tr(" ProxyPassword:"), auth);
    m_ptxtProxyPassword = NewEdit(auth, kProxyPassword.Name, false, true);
    // The password is shown as masked characters while it is typed.
    m_ptxtProxyPassword->setEchoMode(QLineEdit::Password);
    authGrid->addWidget(m_plblProxyAuth, 0, 0);
    authGrid->addWidget(m_pchkProxyAuth, 0, 1);
    authGrid->addWidget(m_plblProxyUserName, 1, 0);
    authGrid->addWidget(m_ptxtProxyUserName, 1, 1);
    authGrid->addWidget(m_plblProxyPassword, 2, 0);
    authGrid->addWidget(m_ptxtProxyPassword, 2, 1);
    grid->addWidget(auth, 2, 0, 1, 2);

    auto* update = new QGroupBox(tr("Update"), page);
    auto* updateGrid = NewGrid(update);
    m_ptxtUpdateURL = NewEdit(update, kUpdateURL.Name, false, true);
    m_ptxtUpdateURL->setToolTip(tr("The web folder the program's updates come from; an https address needs no key"));
    m_ptxtUpdatePublicKey = NewEdit(update, kUpdatePublicKey.Name, false, true);
    m_ptxtUpdatePublicKey->setPlaceholderText(tr("minisign public key: its base64 line, or paste its .pub file"));
    m_ptxtUpdatePublicKey->setToolTip(
        tr("Update files must carry a minisign signature by this key; "
           "empty: only files fetched over https are trusted"));
    // The megabyte limit is a digits-only edit, so it gets the narrow fixed width and is listed in
    // m_vDigitEdits.
    m_ptxtMaxUpdateFileMB = NewEdit(update, kMaxUpdateFileMB.Name, true, true);
    m_ptxtMaxUpdateFileMB->setToolTip(tr("An update file larger than this many megabytes is refused"));
    updateGrid->addWidget(NewPanel(tr(" UpdateURL:"), update), 0, 0);
    updateGrid->addWidget(m_ptxtUpdateURL, 0, 1);
    updateGrid->addWidget(NewPanel(tr(" UpdatePublicKey:"), update), 1, 0);
    updateGrid->addWidget(m_ptxtUpdatePublicKey, 1, 1);
    updateGrid->addWidget(NewPanel(tr(" MaxUpdateFileMB:"), update), 2, 0);
    updateGrid->addWidget(m_ptxtMaxUpdateFileMB, 2, 1, Qt::AlignLeft);
    grid->addWidget(update, 3, 0, 1, 2);
    // Row 4 is the first free row below the three group boxes, so the stretch there keeps them at
    // the top.
    grid->setRowStretch(4, 1);
    return page;
}

// The launch list takes row 0 across columns 0 to 2, with its remove and move tools beside it in
// column 3. Below it come the name row, the path row with its locate button, and the Add button.
// Rows are only added, removed and reordered through the handlers of the launch page, which keep
// the tools' enabled state in step with the selection.
QWidget* TfrmConfig::CreateLaunchPage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    m_plvLaunch = new QTreeWidget(page);
    m_plvLaunch->setColumnCount(2);
    m_plvLaunch->setHeaderLabels({tr("Name"), tr("Path")});
    m_plvLaunch->setRootIsDecorated(false);
    // One whole row at a time can be selected, and the remove and move tools act on that one row.
    m_plvLaunch->setSelectionMode(QAbstractItemView::SingleSelection);
    m_plvLaunch->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sorting stays off and the header cannot be clicked, so the row order is only what the user
    // sets with the move tools.
    m_plvLaunch->setSortingEnabled(false);
    m_plvLaunch->header()->setSectionsClickable(false);
    // The name column is 18 characters wide, and the path column takes the rest of the list's
    // width.
    m_plvLaunch->setColumnWidth(0, CharsWide(m_plvLaunch, 18));
    m_plvLaunch->setAccessibleName(tr("Launch"));
    grid->addWidget(m_plvLaunch, 0, 0, 1, 3);

    auto* moves = new QVBoxLayout;
    // Every tool can be reached with Tab and focused by a click. Each starts disabled;
    // UpdateLaunchMoveButtons enables it once a row is selected where the action fits.
    auto newTool = [&](const QString& hint, const char* theme, QStyle::StandardPixmap fallback) {
        auto* tool = new QToolButton(page);
        tool->setIcon(ToolIcon(theme, fallback, tool));
        tool->setToolTip(hint);
        tool->setAccessibleName(hint);
        tool->setFocusPolicy(Qt::StrongFocus);
        tool->setEnabled(false);
        moves->addWidget(tool);
        return tool;
    };
    m_ptbLaunchRemove = newTool(tr("Remove application from launch bar"), "list-remove", QStyle::SP_TrashIcon);
    m_ptbLaunchUp = newTool(tr("Move application up"), "go-up", QStyle::SP_ArrowUp);
    m_ptbLaunchDown = newTool(tr("Move application down"), "go-down", QStyle::SP_ArrowDown);
    // The stretch under the three tools keeps them at the top of column 3, however tall the list
    // is.
    moves->addStretch(1);
    grid->addLayout(moves, 0, 3);

    grid->addWidget(NewPanel(tr(" Name:"), page), 1, 0);
    // An empty key keeps the launch edits out of m_vTextFields: their text goes into the list
    // through Add, not straight into a setting. Enter is not taken as Tab here.
    m_ptxtLaunchName = NewEdit(page, "", false, false);
    m_ptxtLaunchName->setAccessibleName(tr("Name"));
    grid->addWidget(m_ptxtLaunchName, 1, 1, 1, 2);

    grid->addWidget(NewPanel(tr(" Path:"), page), 2, 0);
    m_ptxtLaunchPath = NewEdit(page, "", false, false);
    m_ptxtLaunchPath->setAccessibleName(tr("Path"));
    m_ptxtLaunchPath->setToolTip(tr("A command line: the program, then its arguments; quote a part that holds spaces"));
    m_pcmdLocateLaunch = new QPushButton("...", page);
    m_pcmdLocateLaunch->setAccessibleName(tr("Locate application to launch"));
    m_pcmdLocateLaunch->setToolTip(tr("Locate the program to launch"));
    m_pcmdLocateLaunch->setFixedWidth(CharsWide(m_pcmdLocateLaunch, 4));
    grid->addWidget(m_ptxtLaunchPath, 2, 1);
    grid->addWidget(m_pcmdLocateLaunch, 2, 2);

    m_pcmdLaunchAdd = new QPushButton(tr("Add"), page);
    // With no fallback icon, the button shows text only when the theme has no "list-add".
    m_pcmdLaunchAdd->setIcon(QIcon::fromTheme("list-add"));
    m_pcmdLaunchAdd->setToolTip(tr("Add application to launch bar"));
    // UpdateLaunchAddButton enables the button only when both the name and the path are non-empty
    // after trimming.
    m_pcmdLaunchAdd->setEnabled(false);
    grid->addWidget(m_pcmdLaunchAdd, 3, 1, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    return page;
}

// The express-login check box takes row 0 across both columns. Login name and password take rows 1
// and 2, the two links rows 3 and 4, the note row 5, and row 6 takes the stretch.
QWidget* TfrmConfig::CreateStatGamesPage() {
    auto* page = new QWidget;
    auto* grid = NewGrid(page);
    m_pchkUseExpressLogin = new QCheckBox(tr("Use express login"), page);
    m_vFlagFields[kUseExpressLogin.Name] = m_pchkUseExpressLogin;
    grid->addWidget(m_pchkUseExpressLogin, 0, 0, 1, 2);

    m_plblStatLoginName = NewPanel(tr(" Login Name:"), page);
    // Unlike most edits, the login name and password are made with enterAsTab false.
    m_ptxtStatLoginName = NewEdit(page, kStatLoginName.Name, false, false);
    m_plblStatPassword = NewPanel(tr(" Password:"), page);
    m_ptxtStatPassword = NewEdit(page, kStatPassword.Name, false, false);
    m_ptxtStatPassword->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_plblStatLoginName, 1, 0);
    grid->addWidget(m_ptxtStatLoginName, 1, 1);
    grid->addWidget(m_plblStatPassword, 2, 0);
    grid->addWidget(m_ptxtStatPassword, 2, 1);

    grid->addWidget(NewPanel(tr(" Stat Join Link:"), page), 3, 0);
    m_ptxtJoinStatsLink = NewEdit(page, kJoinStatsLink.Name, false, true);
    grid->addWidget(m_ptxtJoinStatsLink, 3, 1);
    grid->addWidget(NewPanel(tr(" Stat Login Link:"), page), 4, 0);
    m_ptxtLoginStatsLink = NewEdit(page, kLoginStatsLink.Name, false, true);
    grid->addWidget(m_ptxtLoginStatsLink, 4, 1);

    grid->addWidget(NewNote(tr("Note: If you enable express login, it will expose your login information readable in "
                               "startup.htm and in the cfg file."),
                            page),
                    5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    return page;
}
