// The main window's controls: captions, hints, pictures, columns and menu.
#include "TfrmMainFixture.h"
#include "WebPanes.h"

#include "util/widgets/QtText.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QWebEngineView>

#include <algorithm>

// Checks each named action on one started window: its tooltip is the hint plus its shortcuts in
// parentheses, labelled buttons carry their caption, and each has a 16x16 picture. It then checks
// the server bar's order, the header height and the fixed sizes of the panels and splitters.
TEST_F(TfrmMainTest, EveryButtonHasItsCaptionHintAndPicture) {
    TfrmMain& window = Start();
    QToolBar& serverBar = Find<QToolBar>(window, "m_pToolSmall");
    QLabel& logo = Find<QLabel>(window, "m_pImage");
    QToolBar& large = Find<QToolBar>(window, "m_pToolLarge");
    struct Button {
        const char* name;
        // Picture-only buttons give an empty string here, which the caption check below skips.
        const char* caption;  // empty: a picture-only button
        const char* hint;
    };
    const Button buttons[] = {
        {"m_ptbBack", "Back", "Go Back"},
        {"m_ptbForward", "Forward", "Go Forward"},
        {"m_ptbStop", "Stop", "Stop Loading Page"},
        {"m_ptbRefresh", "Refresh", "Refresh Current Page"},
        {"m_ptbHome", "Home", "Go Home"},
        {"m_ptbOptions", "Options", "Options"},
        {"m_ptbDonate", "Donate", "Donate through PayPal (Secure)"},
        {"m_ptbUpdate", "Update", "Check for updates"},
        {"m_ptbAbout", "About", "About"},
        {"m_ptbExit", "Exit", "Exit"},
        {"m_ptbNew", "", "Add New Server List"},
        {"m_ptbDelete", "", "Delete Current Server List"},
        {"m_ptbRename", "", "Rename Current Server List"},
        {"m_ptbSave", "", "Save Changes"},
        {"m_ptbCreatePlayList", "", "Create Playlist (startup.htm)"},
        {"m_ptbPing", "", "ICMP Ping Selected And Refresh GameInfo"},
        {"m_ptbVexaPing", "", "Vexa Ping Selected And Refresh GameInfo"},
        {"m_ptbRemove", "", "Remove Selected"},
        {"m_ptbCopyIP", "", "Copy IP to Clipboard"},
        {"m_ptbCopyVexaIP", "", "Copy Vexa IP to Clipboard"},
        {"m_ptbTrace", "", "Trace Selected"},
        {"m_ptbPingAll", "", "ICMP Ping All And Refresh GameInfo"},
        {"m_ptbVexaPingAll", "", "Vexa Ping All And Refresh GameInfo"},
        {"m_ptbRemoveAll", "", "Remove All"},
        {"m_ptbCheckAll", "", "Check All for Autorefresh"},
        {"m_ptbUncheckAll", "", "Uncheck all"},
        {"m_ptbAddServer", "", "Add Server"},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.hint);
        const QAction* action = &Find<QAction>(window, b.name);
        // The hint, then the key that does the same
        QStringList keys;
        // Shortcuts are joined with ", " in native text, so an action with no shortcut must end
        // its tooltip in " ()", because joining an empty list gives an empty string.
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::NativeText);
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(b.hint) + " (" + keys.join(", ") + ")");
        // For an empty caption *b.caption is the terminating zero, so only labelled buttons have
        // their text compared.
        if (*b.caption) {
            EXPECT_EQ(action->text(), b.caption);
        }
        EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
    }
    // The server bar in its order, with one separator before Ping All.
    std::vector<QString> bar;
    // Each tooltip is cut at the first " (" to drop the key part, and separators become "|", so
    // the vector holds only hints and the place of the one separator.
    for (QAction* a : serverBar.actions())
        bar.push_back(a->isSeparator() ? QStringLiteral("|") : a->toolTip().section(QStringLiteral(" ("), 0, 0));
    EXPECT_EQ(bar, (std::vector<QString>{"ICMP Ping Selected And Refresh GameInfo",
                                         "Vexa Ping Selected And Refresh GameInfo", "Remove Selected",
                                         "Copy IP to Clipboard", "Copy Vexa IP to Clipboard", "Trace Selected", "|",
                                         "ICMP Ping All And Refresh GameInfo", "Vexa Ping All And Refresh GameInfo",
                                         "Remove All", "Check All for Autorefresh", "Uncheck all", "Add Server"}));
    EXPECT_EQ(large.iconSize(), QSize(32, 32));
    // The header is 54 pixels, or taller where the buttons' pictures and
    // captions need more (the style's margins, a larger font): no caption is cut.
    const int header = std::max(54, large.sizeHint().height());
    EXPECT_EQ(Find<QWidget>(window, "m_ppnlHeader").height(), header);
    EXPECT_LE(header, 58) << "more than the buttons need at the default font";
    // Each large button must be at least as tall as it asks to be, so no caption under a picture
    // is clipped; a failure names the button's text.
    for (QAction* a : large.actions()) {
        const QWidget* button = large.widgetForAction(a);
        EXPECT_GE(button->height(), button->sizeHint().height()) << FromQString(a->text());
    }
    // The logo keeps a fixed width of 217 and takes the header's height.
    EXPECT_EQ(logo.size(), QSize(217, header));
    EXPECT_FALSE(logo.pixmap().isNull());
    EXPECT_EQ(Find<QWidget>(window, "m_ppnlServerLists").height(), 27);
    EXPECT_EQ(serverBar.height(), 25);
    EXPECT_EQ(Find<QComboBox>(window, "m_pcboLists").width(), 225);
    EXPECT_EQ(Find<QSplitter>(window, "m_pSplitter").handleWidth(), 3);
    EXPECT_EQ(Find<QSplitter>(window, "m_pNewsSplitter").handleWidth(), 3);
    // No launch entries are set here, so the launch bar holds no action.
    EXPECT_EQ(Find<QToolBar>(window, "m_pToolLaunch").actions().size(), 0);
    // Only the start of the title is fixed; anything after the version text is allowed.
    EXPECT_TRUE(window.windowTitle().startsWith("Kordax Rarizu v3.0"));
}

// The twelve columns of the list, then the History column.
TEST_F(TfrmMainTest, TheListViewHasTwelveColumnsAndItsPopupMenu) {
    // One started window serves four checks: the list's header texts and widths, the popup menu's
    // captions and keys, both browser addresses, and the tab order from the list selector to the
    // list.
    TfrmMain& window = Start();
    ShownRows rows(window);
    QComboBox& lists = Find<QComboBox>(window, "m_pcboLists");
    // The ">" after "IP/Port" is the marker of the start-up ascending sort on that column.
    const std::pair<const char*, int> columns[] = {
        {"IP/Port>", 160}, {"Game Name", 120}, {"Players", 62}, {"Type", 62}, {"Version", 62}, {"Ded", 62},
        {"Skins", 62},     {"Country", 62},    {"Min", 45},     {"Max", 45},  {"Avg", 45},     {"Loss", 45},
        {"History", 100},
    };
    // Asserted first, so the loop's thirteen indexes stay inside both the model and the expected
    // table.
    ASSERT_EQ(rows.model.columnCount(), 13);
    for (int c = 0; c < 13; ++c) {
        EXPECT_EQ(rows.Header(c), columns[c].first);
        EXPECT_EQ(rows.view.columnWidth(c), columns[c].second);
    }
    std::vector<QString> items;
    for (QAction* a : Find<QMenu>(window, "m_ppmnuServers").actions()) {
        if (a->isSeparator()) {
            items.push_back(QStringLiteral("|"));
        } else {
            // The caption, and the key in the menu's key column after a tab
            items.push_back(a->text().section('\t', 0, 0));
            EXPECT_FALSE(a->text().section('\t', 1).isEmpty()) << FromQString(a->text()) << " shows no key";
        }
    }
    EXPECT_EQ(items, (std::vector<QString>{"Ping", "Vexa Ping", "Remove", "Copy IP", "Copy Vexa Key", "Trace", "History...",
                                           "Tell me when...", "Join when a slot frees", "|",
                                           "Add", "Ping All", "Vexa Ping All", "Remove All", "|", "Check All",
                                           "UnCheck All"}));
    // The first item's full text is "Ping", a tab, then "Return".
    EXPECT_EQ(Find<QMenu>(window, "m_ppmnuServers").actions().front()->text(), "Ping\tReturn");
    EXPECT_EQ(Find<QLabel>(window, "m_plblServerLists").text(), " Server List:");
    // Both browsers are on their way to their pages.
    // Nothing answers there: the address stays that of the page about the lobby, which
    // comes once the engine has failed and started a page of its own.
    EXPECT_TRUE(WaitFor(
        [&] { return WebView(window, "www").url().toString() == "http://127.0.0.1:8080/"; }, 15000));
    // The news view has the default wait limit and must end on the address in TfrmMain::kNewsPage.
    EXPECT_TRUE(
        WaitFor([&] { return WebView(window, "wwwNews").url().toString() == TfrmMain::kNewsPage; }));
    // The keyboard goes from the list selector to the list.
    window.activateWindow();
    lists.setFocus();
    // Focus is checked only once it has really arrived on the selector, so the Tab that follows
    // starts from a known widget.
    ASSERT_TRUE(WaitFor([&] { return lists.hasFocus(); }));
    QTest::keyClick(&lists, Qt::Key_Tab);
    // On failure, the message names the class of whichever widget has focus, or "none".
    EXPECT_EQ(QApplication::focusWidget(), &rows.view)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
}
