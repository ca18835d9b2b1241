// The main window's controls: captions, hints, pictures, columns and menu.
#include "TfrmMainFixture.h"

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
#include <QTreeWidget>
#include <QWebEngineView>

#include <algorithm>

TEST_F(TfrmMainTest, EveryButtonHasItsCaptionHintAndPicture) {
    TfrmMain& window = Start();
    struct Button {
        QAction* action;
        const char* caption;  // empty: a picture-only button
        const char* hint;
    };
    const Button buttons[] = {
        {window.m_ptbBack, "Back", "Go Back"},
        {window.m_ptbForward, "Forward", "Go Forward"},
        {window.m_ptbStop, "Stop", "Stop Loading Page"},
        {window.m_ptbRefresh, "Refresh", "Refresh Current Page"},
        {window.m_ptbHome, "Home", "Go Home"},
        {window.m_ptbOptions, "Options", "Options"},
        {window.m_ptbDonate, "Donate", "Donate through PayPal (Secure)"},
        {window.m_ptbUpdate, "Update", "Check for updates"},
        {window.m_ptbAbout, "About", "About"},
        {window.m_ptbExit, "Exit", "Exit"},
        {window.m_ptbNew, "", "Add New Server List"},
        {window.m_ptbDelete, "", "Delete Current Server List"},
        {window.m_ptbRename, "", "Rename Current Server List"},
        {window.m_ptbSave, "", "Save Changes"},
        {window.m_ptbCreatePlayList, "", "Create Playlist (startup.htm)"},
        {window.m_ptbPing, "", "ICMP Ping Selected And Refresh GameInfo"},
        {window.m_ptbVexaPing, "", "Vexa Ping Selected And Refresh GameInfo"},
        {window.m_ptbRemove, "", "Remove Selected"},
        {window.m_ptbCopyIP, "", "Copy IP to Clipboard"},
        {window.m_ptbCopyVexaIP, "", "Copy Vexa IP to Clipboard"},
        {window.m_ptbTrace, "", "Trace Selected"},
        {window.m_ptbPingAll, "", "ICMP Ping All And Refresh GameInfo"},
        {window.m_ptbVexaPingAll, "", "Vexa Ping All And Refresh GameInfo"},
        {window.m_ptbRemoveAll, "", "Remove All"},
        {window.m_ptbCheckAll, "", "Check All for Autorefresh"},
        {window.m_ptbUncheckAll, "", "Uncheck all"},
        {window.m_ptbAddServer, "", "Add Server"},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.hint);
        // The hint, then the key that does the same
        QStringList keys;
        for (const QKeySequence& key : b.action->shortcuts())
            keys << key.toString(QKeySequence::NativeText);
        EXPECT_EQ(b.action->toolTip(), QString::fromUtf8(b.hint) + " (" + keys.join(", ") + ")");
        if (*b.caption) {
            EXPECT_EQ(b.action->text(), b.caption);
        }
        EXPECT_FALSE(b.action->icon().pixmap(16, 16).isNull());
    }
    // The server bar in its order, with one separator before Ping All.
    std::vector<QString> bar;
    for (QAction* a : window.m_pToolSmall->actions())
        bar.push_back(a->isSeparator() ? QStringLiteral("|") : a->toolTip().section(QStringLiteral(" ("), 0, 0));
    EXPECT_EQ(bar, (std::vector<QString>{"ICMP Ping Selected And Refresh GameInfo",
                                         "Vexa Ping Selected And Refresh GameInfo", "Remove Selected",
                                         "Copy IP to Clipboard", "Copy Vexa IP to Clipboard", "Trace Selected", "|",
                                         "ICMP Ping All And Refresh GameInfo", "Vexa Ping All And Refresh GameInfo",
                                         "Remove All", "Check All for Autorefresh", "Uncheck all", "Add Server"}));
    EXPECT_EQ(window.m_pToolLarge->iconSize(), QSize(32, 32));
    // The header is 54 pixels, or taller where the buttons' pictures and
    // captions need more (the style's margins, a larger font): no caption is cut.
    const int header = std::max(54, window.m_pToolLarge->sizeHint().height());
    EXPECT_EQ(window.m_ppnlHeader->height(), header);
    EXPECT_LE(header, 58) << "more than the buttons need at the default font";
    for (QAction* a : window.m_pToolLarge->actions()) {
        const QWidget* button = window.m_pToolLarge->widgetForAction(a);
        EXPECT_GE(button->height(), button->sizeHint().height()) << FromQString(a->text());
    }
    EXPECT_EQ(window.m_pImage->size(), QSize(217, header));
    EXPECT_FALSE(window.m_pImage->pixmap().isNull());
    EXPECT_EQ(window.m_ppnlServerLists->height(), 27);
    EXPECT_EQ(window.m_pToolSmall->height(), 25);
    EXPECT_EQ(window.m_pcboLists->width(), 225);
    EXPECT_EQ(window.m_pSplitter->handleWidth(), 3);
    EXPECT_EQ(window.m_pNewsSplitter->handleWidth(), 3);
    EXPECT_EQ(window.m_pToolLaunch->actions().size(), 0);
    EXPECT_TRUE(window.windowTitle().startsWith("Kordax Rarizu v3.0"));
}

// The twelve columns of the list, then the History column.
TEST_F(TfrmMainTest, TheListViewHasTwelveColumnsAndItsPopupMenu) {
    TfrmMain& window = Start();
    const std::pair<const char*, int> columns[] = {
        {"IP/Port>", 160}, {"Game Name", 120}, {"Players", 62}, {"Type", 62}, {"Version", 62}, {"Ded", 62},
        {"Skins", 62},     {"Country", 62},    {"Min", 45},     {"Max", 45},  {"Avg", 45},     {"Loss", 45},
        {"History", 100},
    };
    ASSERT_EQ(window.m_plvServers->columnCount(), 13);
    for (int c = 0; c < 13; ++c) {
        EXPECT_EQ(window.m_plvServers->headerItem()->text(c), columns[c].first);
        EXPECT_EQ(window.m_plvServers->columnWidth(c), columns[c].second);
    }
    std::vector<QString> items;
    for (QAction* a : window.m_ppmnuServers->actions()) {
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
    EXPECT_EQ(window.m_ppmnuServers->actions().front()->text(), "Ping\tReturn");
    EXPECT_EQ(window.m_plblServerLists->text(), " Server List:");
    // Both browsers are on their way to their pages.
    // Nothing answers there: the address stays that of the page about the lobby, which
    // comes once the engine has failed and started a page of its own.
    EXPECT_TRUE(WaitFor([&] { return window.www->url().toString() == "http://127.0.0.1:8080/"; }, 15000));
    EXPECT_TRUE(WaitFor([&] { return window.wwwNews->url().toString() == TfrmMain::kNewsPage; }));
    // The keyboard goes from the list selector to the list.
    window.activateWindow();
    window.m_pcboLists->setFocus();
    ASSERT_TRUE(WaitFor([&] { return window.m_pcboLists->hasFocus(); }));
    QTest::keyClick(window.m_pcboLists, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.m_plvServers)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
}
