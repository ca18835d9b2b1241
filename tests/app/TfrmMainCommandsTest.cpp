// The list and server commands of the main window with their enabling rules.
#include "NamedChild.h"
#include "../serverlists/ServerItemProbe.h"
#include "TfrmMainFixture.h"

#include "platform/UdpSocket.h"
#include "query/ChildProcess.h"
#include "serverlists/ServerItem.h"
#include "serverlists/ServerKey.h"
#include "serverlists/ServerLists.h"
#include "serverlists/widgets/QtServerViews.h"
#include "serverlists/widgets/TfrmAddServer.h"
#include "util/widgets/QtText.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <filesystem>

namespace {
// Reads the list selector's item texts in their shown order, so a test can compare them to an
// exact vector; a selector with no items gives an empty vector, as after the last list is deleted.
std::vector<QString> ListNames(const TfrmMain& window) {
    const QComboBox& lists = Find<QComboBox>(window, "m_pcboLists");
    std::vector<QString> names;
    for (int i = 0; i < lists.count(); ++i)
        names.push_back(lists.itemText(i));
    return names;
}

// Builds a fresh ShownRows view of the window on each call, so a test can reach the ServerItem
// behind a shown row in one expression.
ServerItem* ServerAt(const TfrmMain& window, int row) {
    return ShownRows(window).Entry(row);
}

void SelectRow(TfrmMain& window, int row) {
    ShownRows rows(window);
    rows.Select(row);
}

// True only when the whole text converts with QString::toInt, so an empty cell or one with text
// after the digits fails; it tells a measured Min cell from a blank one.
bool IsNumber(const QString& text) {
    bool ok = false;
    text.toInt(&ok);
    return ok;
}
}  // namespace

TEST_F(TfrmMainTest, ListCommandsAddRenameSaveAndDeleteLists) {
    TfrmMain& window = Start();
    QAction& save = Find<QAction>(window, "m_ptbSave");
    QAction& deleteList = Find<QAction>(window, "m_ptbDelete");
    QAction& rename = Find<QAction>(window, "m_ptbRename");
    QAction& newList = Find<QAction>(window, "m_ptbNew");
    // With no list yet, Delete and Rename have nothing to act on and start off.
    EXPECT_FALSE(deleteList.isEnabled());
    EXPECT_FALSE(rename.isEnabled());

    // Blanks around a typed name are kept; a name of blanks, or a cancelled box, adds nothing.
    m_modals.Expect(ModalAnswerer::EnterText("  Spaced  "));
    newList.trigger();
    EXPECT_EQ(ListNames(window), std::vector<QString>{"  Spaced  "});
    EXPECT_EQ(Find<QComboBox>(window, "m_pcboLists").currentText(), "  Spaced  ");
    EXPECT_TRUE(save.isEnabled());
    EXPECT_TRUE(deleteList.isEnabled());
    EXPECT_TRUE(rename.isEnabled());

    // Saving clears the change, so Save goes off and the file holds the name with its blanks.
    save.trigger();
    EXPECT_FALSE(save.isEnabled());
    EXPECT_NE(m_dir.Read("KordaxServers.cfg").find("<SERVERLIST NAME = \"  Spaced  \">"), std::string::npos);

    // Save stays off through both of these, which shows that neither the blank name nor the
    // cancelled box counted as a change.
    m_modals.Expect(ModalAnswerer::EnterText("   "));
    newList.trigger();
    m_modals.Expect(ModalAnswerer::Cancel());
    newList.trigger();
    EXPECT_EQ(ListNames(window).size(), 1u);
    EXPECT_FALSE(save.isEnabled());

    // An existing name adds nothing but still counts as a change.
    m_modals.Expect(ModalAnswerer::EnterText("  Spaced  "));
    newList.trigger();
    EXPECT_EQ(ListNames(window).size(), 1u);
    EXPECT_TRUE(save.isEnabled());

    // Saved first so that the rename is seen to turn Save on by itself.
    save.trigger();
    m_modals.Expect(ModalAnswerer::EnterText("Renamed"));
    rename.trigger();
    EXPECT_EQ(ListNames(window), std::vector<QString>{"Renamed"});
    EXPECT_TRUE(save.isEnabled());

    save.trigger();
    // Seen is emptied here so that it holds only the two delete confirmations that follow.
    m_modals.ClearSeen();
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::No));
    // Answering No keeps the list and leaves Save off, since nothing changed.
    deleteList.trigger();
    EXPECT_EQ(ListNames(window).size(), 1u);
    EXPECT_FALSE(save.isEnabled());
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Yes));
    deleteList.trigger();
    // The same prompt is shown once per trigger, whichever button answers it.
    EXPECT_EQ(m_modals.Seen(), (std::vector<std::string>{"Are you really sure you want to delete this group: Renamed",
                                                         "Are you really sure you want to delete this group: Renamed"}));
    EXPECT_TRUE(ListNames(window).empty());
    EXPECT_FALSE(deleteList.isEnabled());
    EXPECT_FALSE(rename.isEnabled());
    // Deleting the last list leaves nothing to delete or rename, but the deletion itself is a
    // change to save.
    EXPECT_TRUE(save.isEnabled());
}

TEST_F(TfrmMainTest, AFailedSaveIsShownAndKeepsTheSaveButtonEnabled) {
    // A directory where the list file belongs makes writing the file fail.
    std::filesystem::create_directory(m_dir.Path() + "KordaxServers.cfg");
    TfrmMain& window = Start();
    QAction& save = Find<QAction>(window, "m_ptbSave");
    m_modals.Expect(ModalAnswerer::EnterText("Lost"));
    Find<QAction>(window, "m_ptbNew").trigger();
    // Drops the new-list text box from Seen, so only the error message is counted.
    m_modals.ClearSeen();
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    save.trigger();
    ASSERT_EQ(m_modals.Seen().size(), 1u);
    // rfind with position 0 only matches at the start, so this checks the message begins with the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(m_modals.Seen()[0].rfind("Could not write file: ", 0), 0u) << m_modals.Seen()[0];
    EXPECT_TRUE(save.isEnabled());
}

TEST_F(TfrmMainTest, ServerButtonsAndPopupFollowTheSelection) {
    // Starting on the empty list gives the all-off case before any row exists.
    Set("LastServerList", "Empty");
    WriteLists({{"Empty", {}}, {"Main", {{"10.0.0.1", "1", "One", ""}, {"10.0.0.2", "2", "Two", ""}}}});
    TfrmMain& window = Start();
    QComboBox& lists = Find<QComboBox>(window, "m_pcboLists");
    ShownRows view(window);
    QMenu& menu = Find<QMenu>(window, "m_ppmnuServers");
    auto actions = [&window](std::initializer_list<const char*> names) {
        std::vector<QAction*> found;
        for (const char* name : names)
            found.push_back(&Find<QAction>(window, name));
        return found;
    };
    // Commands that act on one server and need a selected row.
    const std::vector<QAction*> single =
        actions({"m_ptbPing", "m_ptbVexaPing", "m_ptbTrace", "m_ptbRemove", "m_ptbCopyIP", "m_ptbCopyVexaIP"});
    // Commands that act on the whole list and need at least one row.
    const std::vector<QAction*> all =
        actions({"m_ptbPingAll", "m_ptbVexaPingAll", "m_ptbRemoveAll", "m_ptbCheckAll", "m_ptbUncheckAll"});
    const std::vector<QAction*> singleItems =
        actions({"m_pmnuPingIt", "m_pmnuVexaPing", "m_pmnuTrace", "m_pmnuRemove", "m_pmnuCopyIP", "m_pmnuCopyVexaIP"});
    const std::vector<QAction*> allItems =
        actions({"m_pmnuPingAll", "m_pmnuVexaPingAll", "m_pmnuRemoveAll", "m_pmnuCheckAll", "m_pmnuUnCheckAll"});
    // selected is the expected state of the one-server commands and rows that of the whole-list
    // ones; Add is on in every case.
    auto expectRule = [&](bool selected, bool rows) {
        for (QAction* a : single)
            EXPECT_EQ(a->isEnabled(), selected) << FromQString(a->toolTip());
        for (QAction* a : all)
            EXPECT_EQ(a->isEnabled(), rows) << FromQString(a->toolTip());
        EXPECT_TRUE(Find<QAction>(window, "m_ptbAddServer").isEnabled());
        // The menu takes the same rule each time it opens.
        menu.popup(view.view.mapToGlobal(QPoint(5, 5)));
        menu.hide();
        for (QAction* a : singleItems)
            EXPECT_EQ(a->isEnabled(), selected) << FromQString(a->text());
        for (QAction* a : allItems)
            EXPECT_EQ(a->isEnabled(), rows) << FromQString(a->text());
        EXPECT_TRUE(Find<QAction>(window, "m_pmnuAdd").isEnabled());
    };

    expectRule(false, false);
    // The user picks the other list.
    lists.setCurrentIndex(lists.findText("Main"));
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's pick;
    // emitting it plays the user choosing the list.
    emit lists.activated(lists.currentIndex());
    ASSERT_EQ(view.Count(), 2);
    expectRule(false, true);
    SelectRow(window, 1);
    expectRule(true, true);
    // With the selection cleared, the rule goes back to whole-list commands only, and there is no
    // current row.
    view.view.clearSelection();
    expectRule(false, true);
    EXPECT_EQ(view.Current(), -1);
}

TEST_F(TfrmMainTest, DeleteKeyRemovesTheSelectedServerExceptDuringAPass) {
    WriteLists({{"Main", {{"127.0.0.1", "9", "A", ""}, {"127.0.0.2", "9", "B", ""}, {"127.0.0.3", "9", "C", ""}}}});
    TfrmMain& window = Start();
    ShownRows rows(window);
    QAction& vexaPingAll = Find<QAction>(window, "m_ptbVexaPingAll");
    QAction& save = Find<QAction>(window, "m_ptbSave");
    QComboBox& lists = Find<QComboBox>(window, "m_pcboLists");
    QAction& remove = Find<QAction>(window, "m_ptbRemove");
    SelectRow(window, 0);
    // Focus on the view so that the Delete key reaches it.
    rows.view.setFocus();
    QTest::keyClick(&rows.view, Qt::Key_Delete);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"127.0.0.2:9", "127.0.0.3:9"}));
    EXPECT_TRUE(save.isEnabled());
    // Saved here so that the Save state after the pass shows the pass itself as a change.
    save.trigger();

    // In the middle of Vexa Ping All the Remove buttons and the selector are off.
    int rowsAfterDelete = -1;
    bool selectorEnabled = true, passButtonEnabled = true, removeEnabled = true;
    // The zero-delay timer fires only when the event loop next runs, which the test expects to be
    // inside the pass that trigger() starts below; there it tries a Delete and records the guards.
    QTimer::singleShot(0, &window, [&] {
        SelectRow(window, 0);
        QTest::keyClick(&rows.view, Qt::Key_Delete);
        rowsAfterDelete = rows.Count();
        selectorEnabled = lists.isEnabled();
        passButtonEnabled = vexaPingAll.isEnabled();
        removeEnabled = remove.isEnabled();
    });
    vexaPingAll.trigger();
    ASSERT_TRUE(WaitFor([&] { return vexaPingAll.isEnabled(); }));
    // Still two rows: the Delete during the pass removed nothing.
    EXPECT_EQ(rowsAfterDelete, 2);
    EXPECT_FALSE(selectorEnabled);
    EXPECT_FALSE(passButtonEnabled);
    EXPECT_FALSE(removeEnabled);
    // Afterwards everything is back, and the queries count as a change.
    EXPECT_TRUE(lists.isEnabled());
    EXPECT_TRUE(vexaPingAll.isEnabled());
    EXPECT_TRUE(remove.isEnabled());
    EXPECT_TRUE(Find<QAction>(window, "m_ptbRemoveAll").isEnabled());
    EXPECT_TRUE(save.isEnabled());
}

// A thousand answers come in a burst and go to the rows in a few batches:
// every row shows its own server's answer in its cells.
TEST_F(TfrmMainTest, VexaPingAllOfAThousandServersShowsEveryAnswerInItsRow) {
    constexpr int kServers = 1000;
    std::vector<std::string> options;
    // One "--port 0" pair per server; the ports the simulator ends up with come back from
    // sim.Ports().
    for (int i = 0; i < kServers; ++i)
        options.insert(options.end(), {"--port", "0"});
    VexaSimulator sim(options);
    TestList main{"Main", {}};
    // Each row is stored as "Unknown", so a "Sim <port>" name in column 1 can only come from that
    // server's answer.
    for (const uint16_t port : sim.Ports())
        main.servers.push_back({"127.0.0.1", std::to_string(port), "Unknown", ""});
    WriteLists({main});
    TfrmMain& window = Start();
    QAction& vexaPingAll = Find<QAction>(window, "m_ptbVexaPingAll");
    ShownRows rows(window);
    vexaPingAll.trigger();
    // A row counts as answered once its players cell (column 2) is no longer empty.
    const auto answered = [&] {
        for (int row = 0; row < rows.Count(); ++row)
            if (rows.Text(row, 2).isEmpty())
                return false;
        return true;
    };
    ASSERT_TRUE(WaitFor([&] { return vexaPingAll.isEnabled() && answered(); }, 10000));
    ASSERT_EQ(rows.Count(), kServers);
    for (int row = 0; row < kServers; ++row) {
        const QString port = rows.Text(row, 0).section(':', 1);
        ASSERT_EQ(rows.Text(row, 1), "Sim " + port) << row;
        ASSERT_EQ(rows.Text(row, 2), "4/16") << row;
        // Column 11 shows loss, 0% for a server that answered.
        ASSERT_EQ(rows.Text(row, 11), "0%") << row;
    }
}

TEST_F(TfrmMainTest, PingAllMeasuresEveryRowAndGivesItsGuardsBack) {
    Set("PingNumberOfPings", "2");
    Set("PingTimeOutPing", "500");
    WriteLists({{"Main", {{"127.0.0.1", "9", "A", ""}, {"127.0.0.2", "9", "B", ""}}}});
    TfrmMain& window = Start();
    QAction& pingAll = Find<QAction>(window, "m_ptbPingAll");
    ShownRows rows(window);
    pingAll.trigger();
    // Right after trigger the pass holds its own button off until it ends.
    EXPECT_FALSE(pingAll.isEnabled());
    ASSERT_TRUE(WaitFor([&] { return pingAll.isEnabled(); }, 10000));
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        // Count equals PingNumberOfPings, 2, so every row was pinged the full number of times.
        EXPECT_EQ(ServerAt(window, row)->Data().m_Stats.Count, 2);
        EXPECT_TRUE(IsNumber(rows.Text(row, 8)));  // Min
        EXPECT_EQ(rows.Text(row, 11), "0%");
    }
    EXPECT_TRUE(pingAll.isEnabled());
    EXPECT_TRUE(Find<QComboBox>(window, "m_pcboLists").isEnabled());
    EXPECT_TRUE(Find<QAction>(window, "m_ptbRemoveAll").isEnabled());
    EXPECT_TRUE(Find<QAction>(window, "m_ptbSave").isEnabled());
}

// A stored row whose port is no number fails, is reported once at the end,
// and the rows after it are measured all the same.
TEST_F(TfrmMainTest, ABadRowIsReportedOnceAndPingAllGoesOn) {
    Set("PingNumberOfPings", "1");
    Set("PingTimeOutPing", "500");
    // Rows 1 and 3 are bad: "12x" is not a number and the last port is empty.
    WriteLists({{"Main", {{"127.0.0.1", "9", "Good", ""}, {"127.0.0.2", "12x", "Bad", ""},
                          {"127.0.0.3", "9", "Also good", ""}, {"127.0.0.4", "", "Bad too", ""}}}});
    TfrmMain& window = Start();
    QAction& pingAll = Find<QAction>(window, "m_ptbPingAll");
    QAction& vexaPingAll = Find<QAction>(window, "m_ptbVexaPingAll");
    ShownRows rows(window);
    // Only one box is expected, and the check below shows it names "12x"; the empty port brings no
    // message of its own.
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    pingAll.trigger();
    // Waits for both the end of the pass and the answered box, since the box comes at the end of
    // the pass.
    ASSERT_TRUE(WaitFor([&] { return pingAll.isEnabled() && m_modals.Unanswered() == 0; }, 10000));
    EXPECT_EQ(m_modals.Seen(), std::vector<std::string>{"'12x' is not a valid integer value"});
    for (const int row : {0, 2})
        EXPECT_TRUE(IsNumber(rows.Text(row, 8))) << row;

    m_modals.ClearSeen();
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    vexaPingAll.trigger();
    ASSERT_TRUE(WaitFor([&] { return vexaPingAll.isEnabled() && m_modals.Unanswered() == 0; }));
    EXPECT_EQ(m_modals.Seen(), std::vector<std::string>{"'12x' is not a valid integer value"});
    // The good rows were sent queries that are still pending when the pass gives its buttons back.
    for (const int row : {0, 2})
        EXPECT_TRUE(ServerAt(window, row)->QueryPending()) << row;
    EXPECT_TRUE(vexaPingAll.isEnabled());
    EXPECT_TRUE(pingAll.isEnabled());
    EXPECT_TRUE(Find<QComboBox>(window, "m_pcboLists").isEnabled());
    EXPECT_TRUE(Find<QAction>(window, "m_ptbRemoveAll").isEnabled());
    // The pass selected rows as it went, so Remove follows that selection.
    EXPECT_EQ(Find<QAction>(window, "m_ptbRemove").isEnabled(), rows.AnySelected());
}

TEST_F(TfrmMainTest, DoubleClickPingsAndControlDoubleClickQueries) {
    Set("PingNumberOfPings", "3");
    Set("PingTimeOutPing", "500");
    WriteLists({{"Main", {{"127.0.0.1", "9", "A", ""}}}});
    TfrmMain& window = Start();
    ShownRows rows(window);
    QAction& save = Find<QAction>(window, "m_ptbSave");
    // The centre of row 0, where every click below lands.
    const QPoint at = rows.view.visualRect(rows.Index(0)).center();
    ServerItem* server = ServerAt(window, 0);

    // A double-click as the mouse sends it: press, release, double-click, release.
    auto doubleClick = [&](Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(rows.view.viewport(), Qt::LeftButton, modifiers, at);
        QTest::mouseDClick(rows.view.viewport(), Qt::LeftButton, modifiers, at);
        QTest::mouseRelease(rows.view.viewport(), Qt::LeftButton, modifiers, at);
    };
    // Control queries instead of pinging: a query is pending and no ping was counted.
    doubleClick(Qt::ControlModifier);
    EXPECT_TRUE(server->QueryPending());
    EXPECT_EQ(server->Data().m_Stats.Count, 0);
    // Sending a query counts as a change to the list.
    EXPECT_TRUE(save.isEnabled());

    // Again with Control, now that the row is selected: the first press toggles it off.
    save.trigger();
    // Resets the pending flag so that the second Control double-click can be seen to send a query
    // again.
    ServerItemProbe::SetQueryPending(*server, false);
    doubleClick(Qt::ControlModifier);
    EXPECT_TRUE(server->QueryPending());
    EXPECT_TRUE(save.isEnabled());

    // A plain double-click pings the row PingNumberOfPings times, here 3.
    doubleClick(Qt::NoModifier);
    EXPECT_TRUE(WaitFor([&] { return server->Data().m_Stats.Count == 3; }));
}

TEST_F(TfrmMainTest, CopyCommandsPutNameAndAddressOrKeyOnTheClipboard) {
    WriteLists({{"Main", {{"10.0.0.5", "3568", "Base", ""}, {"10.0.0.6", "3568", "", ""}}}});
    TfrmMain& window = Start();
    ShownRows rows(window);
    SelectRow(window, 0);
    Find<QAction>(window, "m_ptbCopyIP").trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Base: 10.0.0.5:3568");
    Find<QAction>(window, "m_ptbCopyVexaIP").trigger();
    // The key form of the address is the one EncodeServerKey makes, after the same "name: "
    // prefix.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ToQString("Base: " + EncodeServerKey("10.0.0.5:3568")));
    SelectRow(window, 1);
    Find<QAction>(window, "m_ptbCopyIP").trigger();
    // A server with no name still gets the ": " separator.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ": 10.0.0.6:3568");
    // Copying changes nothing in the list, so Save stays off.
    EXPECT_FALSE(Find<QAction>(window, "m_ptbSave").isEnabled());

    // From the keyboard, while the list has the focus.
    SelectRow(window, 0);
    // The window is activated and the view focused so that Ctrl+C reaches the list; the wait lets
    // the focus change take effect.
    window.activateWindow();
    rows.view.setFocus();
    ASSERT_TRUE(WaitFor([&] { return rows.view.hasFocus(); }));
    QTest::keyClick(&rows.view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Base: 10.0.0.5:3568");
}

TEST_F(TfrmMainTest, AddMakesTheDefaultListAndChecksTheAddress) {
    TfrmMain& window = Start();
    QAction& add = Find<QAction>(window, "m_ptbAddServer");
    QAction& save = Find<QAction>(window, "m_ptbSave");
    // No list at all: "Default" comes first, and stays when the dialog is cancelled.
    m_modals.Expect(ModalAnswerer::Cancel());
    add.trigger();
    EXPECT_EQ(ListNames(window), std::vector<QString>{"Default"});
    EXPECT_EQ(Find<QComboBox>(window, "m_pcboLists").currentText(), "Default");
    EXPECT_TRUE(Find<QAction>(window, "m_ptbDelete").isEnabled());

    // Builds a dialog answer that picks the address option, fills in host and port and presses OK.
    auto byAddress = [](const char* host, const char* port) {
        return ModalAnswerer::AddServer([host, port](TfrmAddServer& dialog) {
            Child<QRadioButton>(dialog, "m_poptIP")->click();
            Child<QLineEdit>(dialog, "m_ptxtIP")->setText(QString::fromLatin1(host));
            Child<QLineEdit>(dialog, "m_ptxtPort")->setText(QString::fromLatin1(port));
            Child<QPushButton>(dialog, "m_pcmdOk")->click();
        });
    };
    // The servers are ports of this test's own that never answer: whatever runs
    // on this machine (a game server, another test run) cannot change the rows.
    UdpSocket silent;
    // Binding to port 0 lets the system pick a free port; the socket stays open to the end of the
    // test, so the port stays taken by this test.
    ASSERT_GE(silent.Open(), 0);
    ASSERT_EQ(silent.Bind(0, 0), 0);
    const std::string port = std::to_string(silent.LocalPort());
    m_modals.Expect(byAddress("127.0.0.2", port.c_str()));
    add.trigger();
    EXPECT_EQ(Captions(), std::vector<std::string>{"127.0.0.2:" + port});
    EXPECT_TRUE(save.isEnabled());
    EXPECT_TRUE(Find<QAction>(window, "m_ptbPingAll").isEnabled());

    save.trigger();
    m_modals.ClearSeen();
    // A name is looked up off the window's thread: the error comes when the lookup ends.
    m_modals.Expect(byAddress("no.such.host.invalid", port.c_str()));
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    add.trigger();
    ASSERT_TRUE(WaitFor([&] { return m_modals.Unanswered() == 0; }, 30000));
    EXPECT_EQ(m_modals.Seen(), (std::vector<std::string>{"TfrmAddServer", "Failed when verifying the IP !"}));
    EXPECT_EQ(Captions(), std::vector<std::string>{"127.0.0.2:" + port});
    // A failed add changes nothing, so Save stays off after the earlier save.
    EXPECT_FALSE(save.isEnabled());

    // A key: the new row is sorted into place.
    m_modals.Expect(ModalAnswerer::AddServer([&](TfrmAddServer& dialog) {
        Child<QRadioButton>(dialog, "m_poptVexaKey")->click();
        Child<QLineEdit>(dialog, "m_ptxtVexaKey")->setText(ToQString(EncodeServerKey("127.0.0.1:" + port)));
        Child<QPushButton>(dialog, "m_pcmdOk")->click();
    }));
    add.trigger();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"127.0.0.1:" + port, "127.0.0.2:" + port}));
    EXPECT_TRUE(save.isEnabled());
}

TEST_F(TfrmMainTest, CheckAllUnCheckAllAndRemoveAll) {
    WriteLists({{"Main", {{"10.0.0.1", "1", "One", ""}, {"10.0.0.2", "2", "Two", ""}}}});
    TfrmMain& window = Start();
    ShownRows rows(window);
    QAction& save = Find<QAction>(window, "m_ptbSave");
    auto checks = [&] {
        std::vector<Qt::CheckState> states;
        for (int i = 0; i < rows.Count(); ++i)
            states.push_back(rows.Check(i));
        return states;
    };
    Find<QAction>(window, "m_ptbCheckAll").trigger();
    EXPECT_EQ(checks(), (std::vector<Qt::CheckState>{Qt::Checked, Qt::Checked}));
    Find<QAction>(window, "m_ptbUncheckAll").trigger();
    EXPECT_EQ(checks(), (std::vector<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked}));
    // Check marks are not part of the list file.
    EXPECT_FALSE(save.isEnabled());

    // Removing every row is a change, and with no rows left Ping All goes off.
    Find<QAction>(window, "m_ptbRemoveAll").trigger();
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_TRUE(save.isEnabled());
    EXPECT_FALSE(Find<QAction>(window, "m_ptbPingAll").isEnabled());
    save.trigger();
    // An empty list is written as its opening tag followed directly by its closing tag,
    // tab-indented with CRLF line ends.
    EXPECT_NE(m_dir.Read("KordaxServers.cfg").find("\t<SERVERLIST NAME = \"Main\">\r\n\t<\\SERVERLIST>"),
              std::string::npos);
}

TEST_F(TfrmMainTest, PlaylistIsWrittenByItsButtonAndOnExitWhenAsked) {
    // The game folder path ends with "/", as the options dialog writes it, and the folder is not
    // created yet.
    const std::string game = m_dir.Path() + "game/";
    Set("KordaxFolder", game);
    Set("AutoCreateOnExit", "1");
    // The fourth field is the stored player count of the row.
    WriteLists({{"Main", {{"10.0.0.5", "3568", "Base", "4/16"}}}});
    TfrmMain& window = Start();

    // Without the game folder the page cannot be written: the message says so.
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    Find<QAction>(window, "m_ptbCreatePlayList").trigger();
    ASSERT_EQ(m_modals.Seen().size(), 1u);
    // The message gives the path on its own line after a CRLF.
    EXPECT_EQ(m_modals.Seen()[0], "Kordax Folder does not exist !\r\nPath:" + game);

    std::filesystem::create_directory(game);
    Find<QAction>(window, "m_ptbCreatePlayList").trigger();
    EXPECT_NE(m_dir.Read("game/startup.htm").find("Base"), std::string::npos);
    // Writing the page does not count as a change to the lists.
    EXPECT_FALSE(Find<QAction>(window, "m_ptbSave").isEnabled());

    // The page is removed first, so finding it again after closing shows that closing wrote it.
    std::filesystem::remove(game + "startup.htm");
    CloseAndDestroy();
    EXPECT_NE(m_dir.Read("game/startup.htm").find("Base"), std::string::npos);
}
