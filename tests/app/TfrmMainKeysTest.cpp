// The main window without a mouse: every command has a key of its own, the
// keys reach their commands, F6 goes from pane to pane, and the window
// carries the program's icon.
#include "TfrmMainFixture.h"
#include "WebPanes.h"

#include "util/widgets/Ink.h"
#include "util/widgets/QtText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QWebEngineView>

#include <map>

TEST_F(TfrmMainTest, EveryCommandHasAKeyOfItsOwnAndTheWindowItsIcon) {
    Set("LaunchName0", "Tool");
    Set("LaunchPath0", "/bin/true");
    Set("LaunchName1", "Other");
    Set("LaunchPath1", "/bin/true");
    TfrmMain& window = Start();
    std::map<QString, std::string> owners;
    for (const char* bar : {"m_pToolLarge", "m_pToolList", "m_pToolSmall", "m_pToolLaunch"})
        for (QAction* action : Find<QToolBar>(window, bar).actions()) {
            if (action->isSeparator())
                continue;
            const std::string name = FromQString(action->toolTip());
            const QString key = action->shortcut().toString();
            EXPECT_FALSE(key.isEmpty()) << name << " has no key";
            if (key.isEmpty())
                continue;
            const auto [it, added] = owners.emplace(key, name);
            EXPECT_TRUE(added) << FromQString(key) << " serves " << it->second << " and " << name;
        }
    EXPECT_EQ(owners.size(), 29u);
    EXPECT_FALSE(window.windowIcon().isNull());
}

TEST_F(TfrmMainTest, KeysReachTheirCommands) {
    WriteLists({{"Main", {{"127.0.0.1", std::to_string(m_noUpdateSite.Port()), "One", ""}}}});
    TfrmMain& window = Start();
    ShownRows rows(window);
    // Keys go to the active window; without a window manager nobody gives it back after a dialog.
    auto focusList = [&window, &rows] {
        QApplication::setActiveWindow(&window);
        rows.view.setFocus();
    };

    // Ctrl+O anywhere in the window: the options dialog.
    focusList();
    m_modals.Expect(ModalAnswerer::CancelOptions());
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(m_modals.Unanswered(), 0u);

    // The server keys act while the list has the focus: Ctrl+Shift+A checks every row.
    focusList();
    QTest::keyClick(&rows.view, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Check(0), Qt::Checked);

    // Enter pings the selected server by ICMP (the game query alone would leave Min empty).
    focusList();
    rows.Select(0);
    QTest::keyClick(&rows.view, Qt::Key_Return);
    ASSERT_EQ(Column(8).size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return !Column(8)[0].empty(); }));
    EXPECT_EQ(Column(8)[0].find_first_not_of("0123456789"), std::string::npos) << Column(8)[0];
    EXPECT_EQ(Column(11), std::vector<std::string>{"0%"});

    // F2 renames the list: the input box comes, and its cancel changes nothing.
    focusList();
    m_modals.Expect(ModalAnswerer::Cancel());
    QTest::keyClick(&rows.view, Qt::Key_F2);
    EXPECT_EQ(m_modals.Unanswered(), 0u);
    EXPECT_TRUE(m_modals.Problems().empty());
}

TEST_F(TfrmMainTest, F6GoesFromPaneToPaneAndTabPassesTheBrowsers) {
    TfrmMain& window = Start();
    ShownRows rows(window);
    QWebEngineView& newsView = WebView(window, "wwwNews");
    QWebEngineView& lobbyView = WebView(window, "www");
    QComboBox& lists = Find<QComboBox>(window, "m_pcboLists");
    QSplitter& splitter = Find<QSplitter>(window, "m_pSplitter");
    // The browsers come up once the window has painted itself.
    ASSERT_TRUE(WaitFor([&] { return lobbyView.isVisible() && newsView.isVisible(); }));
    QApplication::setActiveWindow(&window);
    auto focusName = [] {
        const QWidget* w = QApplication::focusWidget();
        return w ? FromQString(w->objectName()) + ":" + w->metaObject()->className() : std::string("none");
    };
    auto inside = [](const QWidget* pane) {
        const QWidget* w = QApplication::focusWidget();
        return w && (w == pane || pane->isAncestorOf(w));
    };

    // Tab and Shift+Tab go round the window's own controls, never into a page.
    rows.view.setFocus();
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(inside(&lobbyView) || inside(&newsView)) << "Tab " << i << " reached " << focusName();
    }
    rows.view.setFocus();
    QTest::keyClick(&rows.view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &lists) << focusName();

    // F6 from the list: the news, the lobby, back to the list; Shift+F6 the other way.
    rows.view.setFocus();
    QTest::keyClick(&rows.view, Qt::Key_F6);
    EXPECT_TRUE(inside(&newsView)) << focusName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_TRUE(inside(&lobbyView)) << focusName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), &rows.view) << focusName();
    QTest::keyClick(&rows.view, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(inside(&lobbyView)) << focusName();

    // A lobby folded away to nothing is passed by.
    splitter.setSizes({0, splitter.height()});
    QApplication::processEvents();
    ASSERT_EQ(Find<QWidget>(window, "m_ppnlBrowser").height(), 0);
    rows.view.setFocus();
    QTest::keyClick(&rows.view, Qt::Key_F6);
    EXPECT_TRUE(inside(&newsView)) << focusName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), &rows.view) << focusName();
    QTest::keyClick(&rows.view, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(inside(&newsView)) << focusName();

    // An empty list shows that it has the focus.
    ASSERT_EQ(rows.Count(), 0);
    lists.setFocus();
    const QImage without = rows.view.viewport()->grab().toImage();
    rows.view.setFocus();
    ASSERT_TRUE(rows.view.hasFocus());
    EXPECT_NE(rows.view.viewport()->grab().toImage(), without);
}

// The focus shows wherever it goes: the list's focused row is the selected
// one and is framed at 3:1 at least on the selection, and each browser pane
// is framed while its page has the focus.
TEST_F(TfrmMainTest, FocusShowsOnTheRowAndAroundEachBrowserPane) {
    WriteLists({{"Favourites", {{"10.0.0.1", "1", "One", ""}, {"10.0.0.2", "2", "Two", ""}}}});
    TfrmMain& window = Start();
    ShownRows rows(window);
    QWebEngineView& newsView = WebView(window, "wwwNews");
    QWebEngineView& lobbyView = WebView(window, "www");
    ASSERT_TRUE(WaitFor([&] { return lobbyView.isVisible() && newsView.isVisible(); }));
    QApplication::setActiveWindow(&window);
    auto pixel = [](QWidget* widget, const QPoint& at) {
        const QImage image = widget->grab().toImage();
        return image.pixelColor(at * image.devicePixelRatio());
    };

    rows.view.setFocus();
    ASSERT_TRUE(rows.view.hasFocus());
    ASSERT_EQ(rows.Current(), 0);
    EXPECT_TRUE(rows.IsSelected(0));
    const QRect row = rows.view.visualRect(rows.Index(0));
    const QColor selection = rows.view.palette().color(QPalette::Highlight);
    const QColor frame = pixel(rows.view.viewport(), QPoint(rows.view.viewport()->width() / 2, row.top()));
    EXPECT_GE(ContrastRatio(frame, selection), 3.0)
        << FromQString(frame.name()) << " on " << FromQString(selection.name());

    for (QWidget* pane : {Child<QWidget>(window, "m_ppnlNews"), Child<QWidget>(window, "m_ppnlBrowser")}) {
        SCOPED_TRACE(FromQString(pane->objectName()));
        rows.view.setFocus();
        const QImage without = pane->grab().toImage();
        QWebEngineView* view = pane->findChild<QWebEngineView*>();
        view->setFocus();
        QApplication::processEvents();
        EXPECT_NE(pane->grab().toImage(), without);
        const QColor ground = pane->palette().color(QPalette::Window);
        const QColor line = pixel(pane, QPoint(0, pane->height() / 2));
        EXPECT_GE(ContrastRatio(line, ground), 3.0) << FromQString(line.name()) << " on " << FromQString(ground.name());
    }
    CloseAndDestroy();
}

// A key of the whole window does what it does anywhere, also with the focus
// in the filter line, whose own editing keys stay its own; Shift+F10 opens
// the rows' menu at the selected row, as the menu key does.
TEST_F(TfrmMainTest, WindowKeysWinInTheFilterLineAndShiftF10OpensTheRowsMenu) {
    WriteLists({{"Main", {{"127.0.0.1", "9", "One", ""}, {"127.0.0.2", "9", "Two", ""}}}});
    TfrmMain& window = Start();
    ShownRows rows(window);
    QApplication::setActiveWindow(&window);
    QLineEdit& line = Find<QLineEdit>(window, "m_pedtFilter");
    Find<QAction>(window, "m_pFilterKey").trigger();
    QTest::keyClicks(&line, "one");
    ASSERT_TRUE(line.hasFocus());

    QSignalSpy update(&Find<QAction>(window, "m_ptbUpdate"), &QAction::triggered);
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));  // the update site refuses
    QTest::keyClick(&line, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(update.count(), 1) << "Ctrl+U is the window's Update";
    EXPECT_EQ(line.text(), "one") << "and does not erase the line";
    WaitFor([&] { return m_modals.Unanswered() == 0; }, 10000);
    // The line's own keys: select all, and a letter in place of the text.
    // Keys go to the active window; without a window manager nobody gives it back after a box.
    QApplication::setActiveWindow(&window);
    line.setFocus();
    QTest::keyClick(&line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&line, "t");
    EXPECT_EQ(line.text(), "t");

    QMenu& menu = Find<QMenu>(window, "m_ppmnuServers");
    line.clear();
    rows.Select(1);
    rows.view.setFocus();
    QTest::keyClick(&rows.view, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); }, 2000));
    // At the row: below it, or moved up as far as the screen needs.
    const QRect row = rows.view.visualRect(rows.Index(1));
    const QRect rowOnScreen(rows.view.viewport()->mapToGlobal(row.topLeft()), row.size());
    EXPECT_LE(menu.geometry().top(), rowOnScreen.bottom() + row.height());
    EXPECT_GE(menu.geometry().bottom(), rowOnScreen.top() - row.height());
    EXPECT_TRUE(Find<QAction>(window, "m_pmnuPingIt").isEnabled()) << "its commands follow the selected row";
    menu.close();
}
