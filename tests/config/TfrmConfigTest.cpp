// Opening the options dialog, its texts and layout, the keyboard, and the
// rules that tie its controls together.
#include "../app/NamedChild.h"
#include "TfrmConfigTestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace options_test;

namespace {
// Every key gets a value of its own, so a control showing the wrong key shows.
Entries DistinctEntries() {
    // Starts from the fixture's entries and overrides keys so that every text and digit edit,
    // check box, the proxy type and the autorefresh mode each get a value of their own; a control
    // that reads its neighbour's key then fails its comparison in the opening test.
    Entries entries = FixtureEntries();
    // Each text key's value is "v-" plus the key itself, e.g. key "JoinLink" gets "v-JoinLink", so
    // a failing text names the key it actually came from.
    for (const auto& [key, edit] : kTextEdits)
        SetValue(entries, key, "v-" + key);
    // Set after the text loop so the folder is a real path and not a "v-" value; the opening
    // test's first launch row, "/games/kordax/kordax.exe -x", begins with it.
    SetValue(entries, "KordaxFolder", "/games/kordax/");
    // Digit edits get consecutive numbers in kDigitEdits order, the first 1001, the next 1002 and
    // so on; each is distinct and purely digits, so the digits-only edits take them unchanged.
    int number = 1001;
    for (const auto& [key, edit] : kDigitEdits)
        SetValue(entries, key, std::to_string(number++));
    // A flag is on only for exactly "1".
    const std::vector<std::pair<std::string, std::string>> flags = {
        {"TraceResolveNames", "1"}, {"TraceDontResolveFirstHop", "0"}, {"CloseVurazaOnJoin", "1"},
        {"AutoCreateOnExit", " 1"}, {"AutoSaveOnExit", "01"},          {"ProxyAuth", "1"},
        {"UseExpressLogin", "1"},
    };
    // " 1" and "01" would pass a numeric or trimmed reading, so they pin down the exact-text rule;
    // "0" is the plain off case.
    for (const auto& [key, value] : flags)
        SetValue(entries, key, value);
    // Type 3 is "Socks 5" in the combo's item order, which the opening test checks by both index
    // and text.
    SetValue(entries, "ProxyType", "3");
    // Mode "0" must select the ICMP-and-Vexa radio, as the autorefresh test's table also expects.
    SetValue(entries, "AutoRefreshMode", "0");
    return entries;
}

// Gathers label texts, button texts (push, tool, check and radio buttons all derive from
// QAbstractButton) and group-box titles of root and all its descendants, since findChildren
// searches recursively; one call on the dialog therefore covers every page. Callers only test
// membership, so order and duplicates do not matter.
QStringList VisibleTexts(const QWidget* root) {
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QGroupBox* group : root->findChildren<QGroupBox*>())
        texts << group->title();
    return texts;
}

// Checks at the current application font that the tab bar gets the width it asks for, that
// switching to each page leaves the dialog size unchanged, and that every visible widget lies
// inside its page and is wide enough for its caption. pages supplies the page count and trace
// names, so it must list the tabs in order.
void ExpectEveryCaptionFits(TfrmConfig& dialog, const QStringList& pages) {
    // A tab widget narrower than its bar's size hint would show scroll arrows instead of every
    // tab.
    EXPECT_GE(Child<QTabWidget>(dialog, "m_ppgcOptions")->width(), Child<QTabWidget>(dialog, "m_ppgcOptions")->tabBar()->sizeHint().width());
    // The size before any switch is the reference; a page whose layout needs more room would grow
    // the dialog and fail the check below.
    const QSize size = dialog.size();
    for (int i = 0; i < pages.size(); ++i) {
        Child<QTabWidget>(dialog, "m_ppgcOptions")->setCurrentIndex(i);
        // Lets Qt handle the pending show and layout events of the newly current page before
        // geometry and visibility are read.
        QApplication::processEvents();
        EXPECT_EQ(dialog.size(), size) << pages[i].toStdString();
        QWidget* page = Child<QTabWidget>(dialog, "m_ppgcOptions")->widget(i);
        for (QWidget* w : page->findChildren<QWidget*>()) {
            // Hidden widgets are not drawn and have no settled geometry, so they are skipped.
            if (!w->isVisible())
                continue;
            // Maps the widget's top-left corner into page coordinates and requires its whole
            // rectangle inside the page, so nothing is clipped at the page's edges.
            EXPECT_TRUE(page->rect().contains(QRect(w->mapTo(page, QPoint(0, 0)), w->size())))
                << pages[i].toStdString() << ": " << w->metaObject()->className();
            auto* label = qobject_cast<QLabel*>(w);
            auto* button = qobject_cast<QAbstractButton*>(w);
            // Only non-wrapping labels and buttons with text are measured; a word-wrapped label
            // can grow taller instead of wider, and edits or text-less tool buttons have no
            // caption to fit.
            if (!(label && !label->wordWrap()) && !(button && !button->text().isEmpty()))
                continue;
            // Push buttons ask for a minimum width beyond their text; the text itself must fit.
            const int needed = qobject_cast<QPushButton*>(w)
                                   ? w->fontMetrics().horizontalAdvance(button->text().remove('&')) + 8
                                   : w->sizeHint().width();
            // For a push button the need is its text width without the mnemonic ampersand plus 8
            // pixels, e.g. "&Ok" is measured as "Ok"; any other captioned widget must be at least
            // as wide as its size hint.
            EXPECT_GE(w->width(), needed) << VisibleTexts(w).join("|").toStdString();
        }
    }
}

// Sends one key press and release to whichever widget has focus and returns the widget holding
// focus afterwards, so callers can follow Tab and Enter from control to control.
QWidget* FocusAfter(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    // With nothing focused there is no target for the key; returning null makes the caller's
    // comparison fail instead of crashing.
    if (!focus)
        return nullptr;
    QTest::keyClick(focus, key, modifiers);
    return QApplication::focusWidget();
}
}  // namespace

TEST_F(OptionsTest, OpeningFillsEveryControlFromTheStore) {
    const Entries entries = DistinctEntries();
    auto dialog = Open(entries);
    // A complete store must open without any message box; the streamed texts show any box that did
    // appear.
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
    // Freshly opened and not yet confirmed, the dialog reports itself cancelled and shows the
    // first page.
    EXPECT_TRUE(dialog->Cancelled());
    EXPECT_EQ(Child<QTabWidget>(*dialog, "m_ppgcOptions")->currentIndex(), 0);

    // Looks a key up linearly; a missing key yields "(none)", which no control shows, so a key
    // absent from the entries fails its comparison instead of matching an empty edit.
    auto stored = [&](const std::string& key) {
        for (const auto& e : entries)
            if (e.first == key)
                return e.second;
        return std::string("(none)");
    };
    for (const auto& [key, edit] : kTextEdits)
        EXPECT_EQ(Child<QLineEdit>(*dialog, edit)->text().toStdString(), stored(key)) << key;
    for (const auto& [key, edit] : kDigitEdits)
        EXPECT_EQ(Child<QLineEdit>(*dialog, edit)->text().toStdString(), stored(key)) << key;
    for (const auto& [key, check] : kChecks)
        EXPECT_EQ(Child<QCheckBox>(*dialog, check)->isChecked(), stored(key) == "1") << key;
    // Stored type 3 selects "Socks 5"; ProxyPorts holds one port per combo entry, indexes 0 to 4,
    // and only index 3 takes the stored ProxyPort.
    EXPECT_EQ(Child<QComboBox>(*dialog, "m_pcboProxyType")->currentIndex(), 3);
    EXPECT_EQ(Child<QComboBox>(*dialog, "m_pcboProxyType")->currentText(), "Socks 5");
    // The stored port belongs to the stored type; the others start at their defaults.
    EXPECT_EQ(dialog->ProxyPorts(), (std::vector<int32_t>{0, 1080, 1080, std::stoi(stored("ProxyPort")), 80}));
    // Mode "0" selects the ICMP-and-Vexa radio and leaves the Vexa-only one off.
    EXPECT_TRUE(Child<QRadioButton>(*dialog, "m_poptAutoRefreshIcmpAndVexa")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(*dialog, "m_poptAutoRefreshVexa")->isChecked());

    // The launch list in stored order; the game's entry already follows the folder.
    const std::vector<std::pair<QString, QString>> rows = {
        {"Kordax", "/games/kordax/kordax.exe -x"}, {"Shell", "/bin/sh"}, {"Env", "/usr/bin/env"}};
    // ASSERT stops the test on a wrong row count, because the loop below indexes the expected rows
    // by position.
    ASSERT_EQ(Child<QTreeWidget>(*dialog, "m_plvLaunch")->topLevelItemCount(), int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        EXPECT_EQ(Child<QTreeWidget>(*dialog, "m_plvLaunch")->topLevelItem(i)->text(0), rows[size_t(i)].first);
        EXPECT_EQ(Child<QTreeWidget>(*dialog, "m_plvLaunch")->topLevelItem(i)->text(1), rows[size_t(i)].second);
        // Each launch row must also carry an icon in its first column.
        EXPECT_FALSE(Child<QTreeWidget>(*dialog, "m_plvLaunch")->topLevelItem(i)->icon(0).isNull());
    }
}

TEST_F(OptionsTest, AutorefreshModeSelectsItsRadioButton) {
    // Only "0" selects the ICMP-and-Vexa radio; "1", "2" and "-1" all select the Vexa-only one,
    // and in each case exactly one of the pair is on.
    const std::vector<std::pair<std::string, bool>> cases = {{"0", false}, {"1", true}, {"2", true}, {"-1", true}};
    for (const auto& [value, vexaOnly] : cases) {
        // Every case opens a new dialog on new entries, so no selection carries over between
        // cases.
        Entries entries = FixtureEntries();
        SetValue(entries, "AutoRefreshMode", value);
        auto dialog = Open(entries);
        EXPECT_EQ(Child<QRadioButton>(*dialog, "m_poptAutoRefreshVexa")->isChecked(), vexaOnly) << value;
        EXPECT_EQ(Child<QRadioButton>(*dialog, "m_poptAutoRefreshIcmpAndVexa")->isChecked(), !vexaOnly) << value;
    }
}

TEST_F(OptionsTest, MissingKeyIsShownAndTheRestStillFilled) {
    // Removing JoinLink must raise one critical box naming the key, while the dialog still opens
    // and fills the rest.
    auto dialog = Open(Without(FixtureEntries(), "JoinLink"));
    ASSERT_EQ(m_boxes.boxes.size(), 1u) << m_boxes.Texts().toStdString();
    EXPECT_EQ(m_boxes.boxes[0].text, "Invalid config value: JoinLink");
    EXPECT_EQ(m_boxes.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(m_boxes.boxes[0].buttons, 1);
    EXPECT_TRUE(dialog->isVisible());
    // The missing key leaves only its own edit empty; a later key's edit and all three launch rows
    // are still filled, so one bad key does not stop the loading.
    EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtJoinLink")->text(), "");
    EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtLoginStatsLink")->text().toStdString(), Stored("LoginStatsLink"));
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "m_plvLaunch")->topLevelItemCount(), 3);
}

// Checks the title, fixed size, tab captions in order, every visible caption, tooltips, the launch
// buttons' starting state, combo and header texts, and then the fit of all captions at two font
// sizes.
TEST_F(OptionsTest, CaptionsHintsAndLayout) {
    auto dialog = Open(FixtureEntries());
    EXPECT_EQ(dialog->windowTitle(), "Options");
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());  // fixed-size border

    const QStringList pages = {"Game Setup", "Ping Options", "Trace Options", "Misc", "Proxy", "Launch", "Stat Games"};
    // ASSERT, since the loop below and ExpectEveryCaptionFits index the tabs by their position in
    // pages.
    ASSERT_EQ(Child<QTabWidget>(*dialog, "m_ppgcOptions")->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(Child<QTabWidget>(*dialog, "m_ppgcOptions")->tabText(i), pages[i]);

    // Captions are compared whole, leading spaces and the ampersands of "&Ok" and "&Cancel"
    // included, because VisibleTexts returns raw texts; the double space in " Use
    // Authentication:" is part of the expected text.
    const QStringList captions = {
        " Kordax Folder:", "...", " Homepage Browser:", " Play Stats Link:", " Browse Vexa Link:",
        " Browse Public Link:", " Browse Private Link:", " Join Link:", " Run Windows programs with:",
        " Number of pings:",
        " Number of bytes in ping:", " Ping timeout (ms):", "Max Ping (ms)", "Max Loss (%)", " Green:", " Yellow:",
        " Red:", "Above Yellow", " Number of pings pr hop:", "Max Range (ms)", " Resolve names:", "Skip First Hop",
        " Max number of hops:", "Close pinger on join:", " Autorefresh mode:", "One ICMP Ping and one Vexa Ping",
        "One Vexa Ping", " Auto create playlist on exit:", " Auto save on exit:", " Local UDP Port:",
        " Default Vexa UDP port:", " Retrieve timeout:", " ProxyType:", "Server", " ProxyServer:", " ProxyPort:",
        "Authenticate", " Use  Authentication:", " ProxyUserName:", " ProxyPassword:", " Name:", " Path:", "Add",
        "Use express login", " Login Name:", " Password:", " Stat Join Link:", " Stat Login Link:",
        "Note: If you enable express login, it will expose your login information readable in startup.htm and in "
        "the cfg file.",
        "&Ok", "&Cancel"};
    // Collected once from the whole dialog, so each caption may sit on any page.
    const QStringList texts = VisibleTexts(dialog.get());
    for (const QString& caption : captions)
        EXPECT_TRUE(texts.contains(caption)) << caption.toStdString();

    EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtKordaxFolder")->toolTip(),
              "If this is empty, you have to locate Kordax.exe by pressing the ... button");
    // The first page says what the folder is where the game is a Windows program.
    EXPECT_TRUE(texts.contains("The Kordax folder is the folder that holds the game's kordax.exe. On Linux the game "
                               "runs under Wine, so it lies in a Wine prefix, for example "
                               "~/.wine/drive_c/Games/Kordax/."));
    EXPECT_EQ(Child<QPushButton>(*dialog, "m_pcmdLaunchAdd")->toolTip(), "Add application to launch bar");
    EXPECT_EQ(Child<QToolButton>(*dialog, "m_ptbLaunchRemove")->toolTip(), "Remove application from launch bar");
    EXPECT_EQ(Child<QToolButton>(*dialog, "m_ptbLaunchUp")->toolTip(), "Move application up");
    EXPECT_EQ(Child<QToolButton>(*dialog, "m_ptbLaunchDown")->toolTip(), "Move application down");
    // With no launch row selected, remove, up and down start disabled, yet each still shows an
    // icon.
    for (QToolButton* tool : {Child<QToolButton>(*dialog, "m_ptbLaunchRemove"), Child<QToolButton>(*dialog, "m_ptbLaunchUp"), Child<QToolButton>(*dialog, "m_ptbLaunchDown")}) {
        EXPECT_FALSE(tool->isEnabled());
        EXPECT_FALSE(tool->icon().isNull());
    }
    // Add starts disabled as well, while the path edit stays writable.
    EXPECT_FALSE(Child<QPushButton>(*dialog, "m_pcmdLaunchAdd")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(*dialog, "m_ptxtLaunchPath")->isReadOnly());  // a command line, typed or chosen
    // This item order defines the type numbers used in every test here: 0 No Proxy, 1 Socks 4, 2
    // Socks 4a, 3 Socks 5, 4 HTTP Proxy.
    const QStringList types = {"No Proxy", "Socks 4", "Socks 4a", "Socks 5", "HTTP Proxy"};
    ASSERT_EQ(Child<QComboBox>(*dialog, "m_pcboProxyType")->count(), types.size());
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ(Child<QComboBox>(*dialog, "m_pcboProxyType")->itemText(i), types[i]);
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "m_plvLaunch")->headerItem()->text(0), "Name");
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "m_plvLaunch")->headerItem()->text(1), "Path");

    // On every page each caption gets the room it needs at the UI font, also
    // a large one, and the tab bar shows every page without scrolling.
    const QFont uiFont = QApplication::font();
    // Runs at the current UI font size and at 16 points; if the UI font already is 16, the same
    // check simply runs twice.
    for (int points : {uiFont.pointSize(), 16}) {
        SCOPED_TRACE(points);
        QFont font = uiFont;
        font.setPointSize(points);
        // The font is set before Open so the new dialog lays itself out at that size; the dialog
        // opened at the top is not measured.
        QApplication::setFont(font);
        auto sized = Open(FixtureEntries());
        ExpectEveryCaptionFits(*sized, pages);
    }
    // Restored so that later tests open the dialog at the usual font.
    QApplication::setFont(uiFont);
}

// For each page, reaches it with Control+Tab from the previous page's first control, then walks
// Tab from the page's first control through the listed rest to Ok and Cancel.
TEST_F(OptionsTest, TabVisitsEveryControlOfAPageInReadingOrder) {
    Entries entries = FixtureEntries();
    // Every control of the proxy and stat pages enabled.
    SetValue(entries, "ProxyType", "3");
    // Socks 5 with authentication and express login on enable the proxy server, port, credential
    // and stat login edits; disabled ones would be skipped by Tab and break the expected chains.
    SetValue(entries, "ProxyAuth", "1");
    SetValue(entries, "UseExpressLogin", "1");
    auto dialog = Open(entries);
    TestDialog& d = *dialog;
    // One list per page in tab order, each giving the expected Tab order of that page's focusable
    // controls.
    const std::vector<std::vector<QWidget*>> chains = {
        {Child<QLineEdit>(d, "m_ptxtKordaxFolder"), Child<QPushButton>(d, "m_pcmdLocateKordax"), Child<QLineEdit>(d, "m_ptxtHomePageBrowser"), Child<QLineEdit>(d, "m_ptxtPlayStatsLink"),
         Child<QLineEdit>(d, "m_ptxtBrowseVexaLink"), Child<QLineEdit>(d, "m_ptxtBrowsePublicLink"), Child<QLineEdit>(d, "m_ptxtBrowsePrivateLink"), Child<QLineEdit>(d, "m_ptxtJoinLink"),
         Child<QLineEdit>(d, "m_ptxtWindowsRunner")},
        {Child<QLineEdit>(d, "m_ptxtPingNumberOfPings"), Child<QLineEdit>(d, "m_ptxtPingNumberOfBytesInPing"), Child<QLineEdit>(d, "m_ptxtPingTimeOutPing"), Child<QLineEdit>(d, "m_ptxtPingGreenMaxPing"),
         Child<QLineEdit>(d, "m_ptxtPingGreenMaxLoss"), Child<QLineEdit>(d, "m_ptxtPingYellowMaxPing"), Child<QLineEdit>(d, "m_ptxtPingYellowMaxLoss")},
        {Child<QLineEdit>(d, "m_ptxtTraceNumberOfPings"), Child<QLineEdit>(d, "m_ptxtTraceNumberOfBytesInPing"), Child<QLineEdit>(d, "m_ptxtTraceTimeOutPing"),
         Child<QLineEdit>(d, "m_ptxtTraceGreenMaxRange"), Child<QLineEdit>(d, "m_ptxtTraceGreenMaxLoss"), Child<QLineEdit>(d, "m_ptxtTraceYellowMaxRange"), Child<QLineEdit>(d, "m_ptxtTraceYellowMaxLoss"),
         Child<QCheckBox>(d, "m_pchkTraceResolveNames"), Child<QCheckBox>(d, "m_pchkTraceDontResolveFirstHop"), Child<QLineEdit>(d, "m_ptxtTraceMaxHops"),
         Child<QLineEdit>(d, "m_ptxtTraceRepeatInterval")},
        // One stop for the radio pair, at the chosen mode; the arrow keys move between them.
        {Child<QCheckBox>(d, "m_pchkCloseVurazaOnJoin"), Child<QRadioButton>(d, "m_poptAutoRefreshVexa"), Child<QCheckBox>(d, "m_pchkAutoCreateOnExit"), Child<QCheckBox>(d, "m_pchkAutoSaveOnExit"),
         Child<QCheckBox>(d, "m_pchkKeepHistoryOnDisk"), Child<QCheckBox>(d, "m_pchkEnglishOnly"), Child<QLineEdit>(d, "m_ptxtDefaultPort"), Child<QLineEdit>(d, "m_ptxtDefaultVexaPort"), Child<QLineEdit>(d, "m_ptxtRetrieveTimeout")},
        {Child<QComboBox>(d, "m_pcboProxyType"), Child<QLineEdit>(d, "m_ptxtProxyServer"), Child<QLineEdit>(d, "m_ptxtProxyPort"), Child<QCheckBox>(d, "m_pchkProxyAuth"), Child<QLineEdit>(d, "m_ptxtProxyUserName"),
         Child<QLineEdit>(d, "m_ptxtProxyPassword"), Child<QLineEdit>(d, "m_ptxtUpdateURL"), Child<QLineEdit>(d, "m_ptxtUpdatePublicKey"), Child<QLineEdit>(d, "m_ptxtMaxUpdateFileMB")},
        // The disabled launch buttons are passed over.
        {Child<QTreeWidget>(d, "m_plvLaunch"), Child<QLineEdit>(d, "m_ptxtLaunchName"), Child<QLineEdit>(d, "m_ptxtLaunchPath"), Child<QPushButton>(d, "m_pcmdLocateLaunch")},
        {Child<QCheckBox>(d, "m_pchkUseExpressLogin"), Child<QLineEdit>(d, "m_ptxtStatLoginName"), Child<QLineEdit>(d, "m_ptxtStatPassword"), Child<QLineEdit>(d, "m_ptxtJoinStatsLink"),
         Child<QLineEdit>(d, "m_ptxtLoginStatsLink")},
    };
    for (size_t page = 0; page < chains.size(); ++page) {
        // Every failure message then names the page being walked.
        SCOPED_TRACE(Child<QTabWidget>(d, "m_ppgcOptions")->tabText(int(page)).toStdString());
        // Control+Tab walks the pages from the keyboard, from any control,
        // and the focus moves onto the new page.
        if (page > 0) {
            // Control+Tab is sent from a control inside the previous page, not from the tab bar,
            // to show it works from within any page.
            chains[page - 1].front()->setFocus();
            QTest::keyClick(chains[page - 1].front(), Qt::Key_Tab, Qt::ControlModifier);
        }
        // ASSERT, since walking a chain on the wrong page would report a failure at every step.
        ASSERT_EQ(Child<QTabWidget>(d, "m_ppgcOptions")->currentIndex(), int(page));
        // After the switch the focus must already be inside the new page, not left on the hidden
        // one.
        EXPECT_TRUE(Child<QTabWidget>(d, "m_ppgcOptions")->widget(int(page))->isAncestorOf(QApplication::focusWidget()));
        // Each Tab must land on the next listed control; the streamed index names the step that
        // went wrong.
        chains[page].front()->setFocus();
        for (size_t i = 1; i < chains[page].size(); ++i)
            EXPECT_EQ(FocusAfter(Qt::Key_Tab), chains[page][i]) << i;
        // After a page's last control Tab leaves the tab widget for Ok and then Cancel.
        EXPECT_EQ(FocusAfter(Qt::Key_Tab), Child<QPushButton>(d, "m_pcmdOk"));
        EXPECT_EQ(FocusAfter(Qt::Key_Tab), Child<QPushButton>(d, "m_pcmdCancel"));
    }
    // Back from the first page to the last, and forward again.
    Child<QLineEdit>(d, "m_ptxtKordaxFolder")->setFocus();
    // Back on the first page with focus in the folder edit, the starting point for wrapping.
    Child<QTabWidget>(d, "m_ppgcOptions")->setCurrentIndex(0);
    // Control+Shift+Tab, delivered by Qt as Backtab, wraps from the first page to the last, index
    // 6; Control+Tab from there wraps back to 0.
    QTest::keyClick(Child<QLineEdit>(d, "m_ptxtKordaxFolder"), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Child<QTabWidget>(d, "m_ppgcOptions")->currentIndex(), 6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Child<QTabWidget>(d, "m_ppgcOptions")->currentIndex(), 0);
    // Alt+C is Cancel.
    QTest::keyClick(&d, Qt::Key_C, Qt::AltModifier);
    // Alt+C activates the "&Cancel" mnemonic; qWaitFor polls for up to 2000 ms until the dialog is
    // hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 2000));
    // A rejected result together with Cancelled shows the keystroke took the cancel path.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.Cancelled());
}

// In the listed setting edits both Return and the keypad Enter move focus to the next control as
// Tab would; in the launch name edit Return presses Ok.
TEST_F(OptionsTest, EnterMovesOnInTheSettingEditsAndConfirmsElsewhere) {
    auto dialog = Open(FixtureEntries());
    TestDialog& d = *dialog;
    // HTTP Proxy enables the server and port edits, so the proxy server pair below can take focus.
    Child<QComboBox>(d, "m_pcboProxyType")->setCurrentIndex(4);
    // Pairs of edit and expected next focus; the Windows runner is the last control on its page,
    // so its Enter lands on Ok, the same as Tab.
    const std::vector<std::pair<QLineEdit*, QWidget*>> movesOn = {
        {Child<QLineEdit>(d, "m_ptxtKordaxFolder"), Child<QPushButton>(d, "m_pcmdLocateKordax")},
        {Child<QLineEdit>(d, "m_ptxtHomePageBrowser"), Child<QLineEdit>(d, "m_ptxtPlayStatsLink")},
        {Child<QLineEdit>(d, "m_ptxtJoinLink"), Child<QLineEdit>(d, "m_ptxtWindowsRunner")},
        {Child<QLineEdit>(d, "m_ptxtWindowsRunner"), Child<QPushButton>(d, "m_pcmdOk")},
        {Child<QLineEdit>(d, "m_ptxtPingTimeOutPing"), Child<QLineEdit>(d, "m_ptxtPingGreenMaxPing")},
        {Child<QLineEdit>(d, "m_ptxtTraceYellowMaxLoss"), Child<QCheckBox>(d, "m_pchkTraceResolveNames")},
        {Child<QLineEdit>(d, "m_ptxtDefaultPort"), Child<QLineEdit>(d, "m_ptxtDefaultVexaPort")},
        {Child<QLineEdit>(d, "m_ptxtProxyServer"), Child<QLineEdit>(d, "m_ptxtProxyPort")},
        {Child<QLineEdit>(d, "m_ptxtJoinStatsLink"), Child<QLineEdit>(d, "m_ptxtLoginStatsLink")},
    };
    for (const auto& [edit, next] : movesOn) {
        // The edit's page must be current, since a control on a hidden page cannot take focus.
        ShowPageOf(d, edit);
        edit->setFocus();
        EXPECT_EQ(FocusAfter(Qt::Key_Return), next) << edit->text().toStdString();
        // Focus goes back to the edit before the keypad Enter, because Return just moved it away.
        edit->setFocus();
        EXPECT_EQ(FocusAfter(Qt::Key_Enter), next) << edit->text().toStdString();
    }
    // Moving on must neither validate nor confirm: no box appears and the dialog stays open.
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
    EXPECT_TRUE(d.isVisible());

    // In the launch name Enter is Ok, which finds the game folder empty here.
    Child<QTabWidget>(d, "m_ppgcOptions")->setCurrentIndex(5);
    // Page 5 is Launch.
    Child<QLineEdit>(d, "m_ptxtLaunchName")->setFocus();
    // Ok validates first: exactly one box reports the missing game executable, and the dialog
    // stays open.
    QTest::keyClick(Child<QLineEdit>(d, "m_ptxtLaunchName"), Qt::Key_Return);
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "You have to locate kordax.exe !");
    EXPECT_TRUE(d.isVisible());
}

// Each digits-only edit keeps typed and pasted digits and drops every other character.
TEST_F(OptionsTest, DigitsOnlyEditsDropEverythingButDigits) {
    Entries entries = FixtureEntries();
    // Type 1 is Socks 4, under which the port edit is enabled and so can take the typed keys.
    SetValue(entries, "ProxyType", "1");  // the port box is editable
    auto dialog = Open(entries);
    // Pasting "4x 5-" must add only "45".
    QApplication::clipboard()->setText("4x 5-");
    for (const auto& [key, member] : kDigitEdits) {
        SCOPED_TRACE(key);
        QLineEdit* edit = Child<QLineEdit>(*dialog, member);
        ShowPageOf(*dialog, edit);
        edit->setFocus();
        const QString before = edit->text();
        // End puts the cursor after the stored text, so typed characters append to it.
        QTest::keyClick(edit, Qt::Key_End);
        // From "a1-b2. +3" only 1, 2 and 3 survive; letters, space, '-', '.' and '+' are all
        // dropped, so signs and decimal points are rejected too.
        QTest::keyClicks(edit, "a1-b2. +3");
        EXPECT_EQ(edit->text(), before + "123");
        // Backspace still works normally and removes the last digit, 3.
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), before + "12");
        // Ctrl+V goes through the same filter: the text becomes the stored value plus "12" plus
        // "45".
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), before + "1245");
    }
    // The other edits take any text.
    Child<QTabWidget>(*dialog, "m_ppgcOptions")->setCurrentIndex(4);
    // Page 4 is Proxy, where Socks 4 has enabled the server edit; it is cleared so the typed text
    // stands alone.
    Child<QLineEdit>(*dialog, "m_ptxtProxyServer")->clear();
    Child<QLineEdit>(*dialog, "m_ptxtProxyServer")->setFocus();
    // Letters, a hyphen, a digit and dots all stay in a free-text edit.
    QTest::keyClicks(Child<QLineEdit>(*dialog, "m_ptxtProxyServer"), "proxy-1.example");
    EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtProxyServer")->text(), "proxy-1.example");
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
}

// Each proxy type keeps its own port: switching type shows that type's remembered port, and a
// typed port is remembered for the type it was typed under.
TEST_F(OptionsTest, ProxyPortFollowsTheType) {
    auto dialog = Open(FixtureEntries());  // "No Proxy"
    TestDialog& d = *dialog;
    QLineEdit* port = Child<QLineEdit>(d, "m_ptxtProxyPort");
    // Socks 5 starts at its default, 1080.
    Child<QComboBox>(d, "m_pcboProxyType")->setCurrentIndex(3);
    EXPECT_EQ(port->text(), "1080");
    port->setFocus();
    // Ctrl+A selects the whole text so the typed digits replace it.
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(port, "8080");
    EXPECT_EQ(port->text(), "8080");
    // HTTP shows its own default 80; the 8080 typed under Socks 5 stays with Socks 5.
    Child<QComboBox>(d, "m_pcboProxyType")->setCurrentIndex(4);
    EXPECT_EQ(port->text(), "80");
    // Chosen from the keyboard: up from "HTTP Proxy" is "Socks 5".
    QTest::keyClick(Child<QComboBox>(d, "m_pcboProxyType"), Qt::Key_Up);
    // Returning to Socks 5 by the Up key brings back the 8080 typed for it, so keyboard selection
    // updates the port the same way setCurrentIndex does.
    EXPECT_EQ(Child<QComboBox>(d, "m_pcboProxyType")->currentIndex(), 3);
    EXPECT_EQ(port->text(), "8080");

    // An emptied box falls back to the type's default at once.
    const std::vector<std::pair<int, QString>> fallbacks = {{1, "1080"}, {3, "1080"}, {4, "80"}};
    // For each type the port is emptied by select-all and Backspace, and the type's default must
    // appear at once, not only on leaving the box.
    for (const auto& [type, fallback] : fallbacks) {
        Child<QComboBox>(d, "m_pcboProxyType")->setCurrentIndex(type);
        port->setFocus();
        QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(port, Qt::Key_Backspace);
        EXPECT_EQ(port->text(), fallback) << type;
    }
    // Socks 5's 8080 was replaced by its fallback 1080, Socks 4 and HTTP hold their defaults, and
    // Socks 4a, never chosen here, keeps its starting 1080.
    EXPECT_EQ(d.ProxyPorts(), (std::vector<int32_t>{1080, 1080, 1080, 1080, 80}));
    // None of these switches or emptied boxes may raise a message box.
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
}

// For each proxy type, checks which server, port and authentication controls are enabled,
// read-only and grey, and that the credential edits follow the authentication box.
TEST_F(OptionsTest, ProxyTypeEnablesServerAndAuthentication) {
    // One row per combo index: server tells whether the server and port edits are usable, auth
    // whether the authentication box is.
    struct Case {
        int type;
        bool server;
        bool auth;
    };
    const std::vector<Case> cases = {
        {0, false, false}, {1, true, false}, {2, true, false}, {3, true, true}, {4, true, true}};
    Entries entries = FixtureEntries();
    // Opening at HTTP with authentication on makes the credential edits start enabled, as the
    // first check confirms.
    SetValue(entries, "ProxyType", "4");
    SetValue(entries, "ProxyAuth", "1");
    auto dialog = Open(entries);
    TestDialog& d = *dialog;
    // Grey is the exact colour 0x808080 read from the palette, WindowText for labels and Text for
    // edits, so a disabled control's look is checked along with its state.
    auto grey = [](QWidget* w) { return w->palette().color(QPalette::WindowText) == QColor(0x80, 0x80, 0x80); };
    auto greyText = [](QLineEdit* e) { return e->palette().color(QPalette::Text) == QColor(0x80, 0x80, 0x80); };
    EXPECT_TRUE(Child<QLineEdit>(d, "m_ptxtProxyUserName")->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Child<QComboBox>(d, "m_pcboProxyType")->setCurrentIndex(c.type);
        // Server and port are disabled and read-only together, which in this table happens only
        // for type 0.
        for (QLineEdit* edit : {Child<QLineEdit>(d, "m_ptxtProxyServer"), Child<QLineEdit>(d, "m_ptxtProxyPort")}) {
            EXPECT_EQ(edit->isEnabled(), c.server);
            EXPECT_EQ(edit->isReadOnly(), !c.server);
            EXPECT_EQ(greyText(edit), !c.server);
        }
        EXPECT_EQ(grey(Child<QLabel>(d, "m_plblProxyServer")), !c.server);
        EXPECT_EQ(grey(Child<QLabel>(d, "m_plblProxyPort")), !c.server);
        EXPECT_EQ(Child<QCheckBox>(d, "m_pchkProxyAuth")->isEnabled(), c.auth);
        EXPECT_EQ(grey(Child<QLabel>(d, "m_plblProxyAuth")), !c.auth);
        // A type without authentication must also clear the box, not merely disable it.
        if (!c.auth) {
            EXPECT_FALSE(Child<QCheckBox>(d, "m_pchkProxyAuth")->isChecked());
        }
        // Switching to a type that authenticates leaves the box as the last type left it.
        for (bool on : {true, false}) {
            if (c.auth)
                Child<QCheckBox>(d, "m_pchkProxyAuth")->setChecked(on);
            // credentials is true only when the type allows authentication and the box is on, e.g.
            // type 3 with on true; for types 0 to 2 it is false on both passes, and the off pass
            // leaves the box cleared for the next type.
            const bool credentials = c.auth && on;
            EXPECT_EQ(Child<QLineEdit>(d, "m_ptxtProxyUserName")->isEnabled(), credentials) << on;
            EXPECT_EQ(Child<QLineEdit>(d, "m_ptxtProxyPassword")->isEnabled(), credentials) << on;
            EXPECT_EQ(greyText(Child<QLineEdit>(d, "m_ptxtProxyUserName")), !credentials) << on;
            EXPECT_EQ(grey(Child<QLabel>(d, "m_plblProxyPassword")), !credentials) << on;
        }
    }
    // "Socks 4" clears an authentication that "Socks 5" had on.
    Child<QComboBox>(d, "m_pcboProxyType")->setCurrentIndex(3);
    // Turning authentication on under Socks 5 and then choosing Socks 4 must clear the box,
    // disable it and disable the user name edit.
    Child<QCheckBox>(d, "m_pchkProxyAuth")->setChecked(true);
    Child<QComboBox>(d, "m_pcboProxyType")->setCurrentIndex(1);
    EXPECT_FALSE(Child<QCheckBox>(d, "m_pchkProxyAuth")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(d, "m_pchkProxyAuth")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(d, "m_ptxtProxyUserName")->isEnabled());
}

TEST_F(OptionsTest, StoredProxyTypeOutsideTheListOpensAsNoProxy) {
    // Stored types outside 0 to 4 open as No Proxy without any message box.
    for (const std::string value : {"7", "5", "-1"}) {
        SCOPED_TRACE(value);
        Entries entries = FixtureEntries();
        SetValue(entries, "ProxyType", value);
        SetValue(entries, "ProxyPort", "3128");
        // Cleared before each open, since the recorded boxes persist across iterations within one
        // test.
        m_boxes.boxes.clear();
        auto dialog = Open(entries);
        EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
        EXPECT_EQ(Child<QComboBox>(*dialog, "m_pcboProxyType")->currentIndex(), 0);
        EXPECT_EQ(Child<QComboBox>(*dialog, "m_pcboProxyType")->currentText(), "No Proxy");
        EXPECT_FALSE(Child<QLineEdit>(*dialog, "m_ptxtProxyServer")->isEnabled());
        // The stored port 3128 is still shown under No Proxy, yet switching to Socks 5 shows 1080,
        // so the stored port did not become Socks 5's.
        EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtProxyPort")->text(), "3128");
        Child<QComboBox>(*dialog, "m_pcboProxyType")->setCurrentIndex(3);
        EXPECT_EQ(Child<QLineEdit>(*dialog, "m_ptxtProxyPort")->text(), "1080");
        EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
    }
    // A type that is no number at all is the store's conversion error; the dialog still opens.
    Entries entries = FixtureEntries();
    // A non-numeric type yields exactly one box with the store's conversion message, and the combo
    // falls back to No Proxy as for out-of-range numbers.
    SetValue(entries, "ProxyType", "socks");
    m_boxes.boxes.clear();
    auto dialog = Open(entries);
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "'socks' is not a valid integer value");
    EXPECT_EQ(Child<QComboBox>(*dialog, "m_pcboProxyType")->currentText(), "No Proxy");
}

// Checks that skip-first-hop follows resolve-names, and that express login governs the login name
// and password edits and their labels.
TEST_F(OptionsTest, ResolveNamesAndExpressLoginRules) {
    Entries entries = FixtureEntries();
    SetValue(entries, "TraceResolveNames", "0");
    SetValue(entries, "UseExpressLogin", "1");
    SetValue(entries, "StatLoginName", "halvek");
    SetValue(entries, "StatPassword", "secret");
    auto dialog = Open(entries);
    TestDialog& d = *dialog;
    // With resolve names stored off, skip-first-hop starts disabled and then tracks each change of
    // resolve names.
    EXPECT_FALSE(Child<QCheckBox>(d, "m_pchkTraceDontResolveFirstHop")->isEnabled());
    Child<QCheckBox>(d, "m_pchkTraceResolveNames")->setChecked(true);
    EXPECT_TRUE(Child<QCheckBox>(d, "m_pchkTraceDontResolveFirstHop")->isEnabled());
    Child<QCheckBox>(d, "m_pchkTraceResolveNames")->setChecked(false);
    EXPECT_FALSE(Child<QCheckBox>(d, "m_pchkTraceDontResolveFirstHop")->isEnabled());

    EXPECT_EQ(Child<QLineEdit>(d, "m_ptxtStatLoginName")->text(), "halvek");
    EXPECT_TRUE(Child<QLineEdit>(d, "m_ptxtStatLoginName")->isEnabled());
    // Page 6 is Stat Games, where the express login box sits; Space toggles the focused check box.
    Child<QTabWidget>(d, "m_ppgcOptions")->setCurrentIndex(6);
    Child<QCheckBox>(d, "m_pchkUseExpressLogin")->setFocus();
    QTest::keyClick(Child<QCheckBox>(d, "m_pchkUseExpressLogin"), Qt::Key_Space);
    EXPECT_FALSE(Child<QCheckBox>(d, "m_pchkUseExpressLogin")->isChecked());
    // Turning express login off empties both edits, disables them and greys their text.
    for (QLineEdit* edit : {Child<QLineEdit>(d, "m_ptxtStatLoginName"), Child<QLineEdit>(d, "m_ptxtStatPassword")}) {
        EXPECT_EQ(edit->text(), "");
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
    }
    EXPECT_EQ(Child<QLabel>(d, "m_plblStatLoginName")->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    // Turning it back on re-enables the edits and turns the label black again, 0,0,0; the emptied
    // texts are not checked to return.
    QTest::keyClick(Child<QCheckBox>(d, "m_pchkUseExpressLogin"), Qt::Key_Space);
    EXPECT_TRUE(Child<QLineEdit>(d, "m_ptxtStatPassword")->isEnabled());
    EXPECT_EQ(Child<QLabel>(d, "m_plblStatPassword")->palette().color(QPalette::WindowText), QColor(0, 0, 0));

    // Stored off, the stored credentials are not shown at all.
    SetValue(entries, "UseExpressLogin", "0");
    // The entries still hold the credentials; only the flag changes, yet both edits open empty and
    // disabled.
    auto off = Open(entries);
    EXPECT_EQ(Child<QLineEdit>(*off, "m_ptxtStatLoginName")->text(), "");
    EXPECT_EQ(Child<QLineEdit>(*off, "m_ptxtStatPassword")->text(), "");
    EXPECT_FALSE(Child<QLineEdit>(*off, "m_ptxtStatLoginName")->isEnabled());
}
