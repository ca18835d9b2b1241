// The list and server commands of the main window with their enabling rules.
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
#include <QTreeWidget>

#include <filesystem>

namespace {
std::vector<QString> ListNames(const TfrmMain& window) {
    std::vector<QString> names;
    for (int i = 0; i < window.m_pcboLists->count(); ++i)
        names.push_back(window.m_pcboLists->itemText(i));
    return names;
}

ServerItem* ServerAt(const TfrmMain& window, int row) {
    return TreeWidgetServerView::ItemOf(window.m_plvServers->topLevelItem(row));
}

void SelectRow(TfrmMain& window, int row) {
    window.m_plvServers->setCurrentItem(window.m_plvServers->topLevelItem(row));
}

bool IsNumber(const QString& text) {
    bool ok = false;
    text.toInt(&ok);
    return ok;
}
}  // namespace

TEST_F(TfrmMainTest, ListCommandsAddRenameSaveAndDeleteLists) {
    TfrmMain& window = Start();
    EXPECT_FALSE(window.m_ptbDelete->isEnabled());
    EXPECT_FALSE(window.m_ptbRename->isEnabled());

    // Blanks around a typed name are kept; a name of blanks, or a cancelled box, adds nothing.
    m_modals.Expect(ModalAnswerer::EnterText("  Spaced  "));
    window.m_ptbNewClick();
    EXPECT_EQ(ListNames(window), std::vector<QString>{"  Spaced  "});
    EXPECT_EQ(window.m_pcboLists->currentText(), "  Spaced  ");
    EXPECT_TRUE(window.m_ptbSave->isEnabled());
    EXPECT_TRUE(window.m_ptbDelete->isEnabled());
    EXPECT_TRUE(window.m_ptbRename->isEnabled());

    window.m_ptbSaveClick();
    EXPECT_FALSE(window.m_ptbSave->isEnabled());
    EXPECT_NE(m_dir.Read("KordaxServers.cfg").find("<SERVERLIST NAME = \"  Spaced  \">"), std::string::npos);

    m_modals.Expect(ModalAnswerer::EnterText("   "));
    window.m_ptbNewClick();
    m_modals.Expect(ModalAnswerer::Cancel());
    window.m_ptbNewClick();
    EXPECT_EQ(ListNames(window).size(), 1u);
    EXPECT_FALSE(window.m_ptbSave->isEnabled());

    // An existing name adds nothing but still counts as a change.
    m_modals.Expect(ModalAnswerer::EnterText("  Spaced  "));
    window.m_ptbNewClick();
    EXPECT_EQ(ListNames(window).size(), 1u);
    EXPECT_TRUE(window.m_ptbSave->isEnabled());

    window.m_ptbSaveClick();
    m_modals.Expect(ModalAnswerer::EnterText("Renamed"));
    window.m_ptbRenameClick();
    EXPECT_EQ(ListNames(window), std::vector<QString>{"Renamed"});
    EXPECT_TRUE(window.m_ptbSave->isEnabled());

    window.m_ptbSaveClick();
    m_modals.ClearSeen();
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::No));
    window.m_ptbDeleteClick();
    EXPECT_EQ(ListNames(window).size(), 1u);
    EXPECT_FALSE(window.m_ptbSave->isEnabled());
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Yes));
    window.m_ptbDeleteClick();
    EXPECT_EQ(m_modals.Seen(), (std::vector<std::string>{"Are you really sure you want to delete this group: Renamed",
                                                         "Are you really sure you want to delete this group: Renamed"}));
    EXPECT_TRUE(ListNames(window).empty());
    EXPECT_FALSE(window.m_ptbDelete->isEnabled());
    EXPECT_FALSE(window.m_ptbRename->isEnabled());
    EXPECT_TRUE(window.m_ptbSave->isEnabled());
}

TEST_F(TfrmMainTest, AFailedSaveIsShownAndKeepsTheSaveButtonEnabled) {
    std::filesystem::create_directory(m_dir.Path() + "KordaxServers.cfg");
    TfrmMain& window = Start();
    m_modals.Expect(ModalAnswerer::EnterText("Lost"));
    window.m_ptbNewClick();
    m_modals.ClearSeen();
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    window.m_ptbSaveClick();
    ASSERT_EQ(m_modals.Seen().size(), 1u);
    EXPECT_EQ(m_modals.Seen()[0].rfind("Could not write file: ", 0), 0u) << m_modals.Seen()[0];
    EXPECT_TRUE(window.m_ptbSave->isEnabled());
}

TEST_F(TfrmMainTest, ServerButtonsAndPopupFollowTheSelection) {
    Set("LastServerList", "Empty");
    WriteLists({{"Empty", {}}, {"Main", {{"10.0.0.1", "1", "One", ""}, {"10.0.0.2", "2", "Two", ""}}}});
    TfrmMain& window = Start();
    QAction* const single[] = {window.m_ptbPing, window.m_ptbVexaPing, window.m_ptbTrace, window.m_ptbRemove,
                               window.m_ptbCopyIP, window.m_ptbCopyVexaIP};
    QAction* const all[] = {window.m_ptbPingAll, window.m_ptbVexaPingAll, window.m_ptbRemoveAll,
                            window.m_ptbCheckAll, window.m_ptbUncheckAll};
    QAction* const singleItems[] = {window.m_pmnuPingIt, window.m_pmnuVexaPing, window.m_pmnuTrace,
                                    window.m_pmnuRemove, window.m_pmnuCopyIP, window.m_pmnuCopyVexaIP};
    QAction* const allItems[] = {window.m_pmnuPingAll, window.m_pmnuVexaPingAll, window.m_pmnuRemoveAll,
                                 window.m_pmnuCheckAll, window.m_pmnuUnCheckAll};
    auto expectRule = [&](bool selected, bool rows) {
        for (QAction* a : single)
            EXPECT_EQ(a->isEnabled(), selected) << FromQString(a->toolTip());
        for (QAction* a : all)
            EXPECT_EQ(a->isEnabled(), rows) << FromQString(a->toolTip());
        EXPECT_TRUE(window.m_ptbAddServer->isEnabled());
        // The menu takes the same rule each time it opens.
        window.m_ppmnuServers->popup(window.m_plvServers->mapToGlobal(QPoint(5, 5)));
        window.m_ppmnuServers->hide();
        for (QAction* a : singleItems)
            EXPECT_EQ(a->isEnabled(), selected) << FromQString(a->text());
        for (QAction* a : allItems)
            EXPECT_EQ(a->isEnabled(), rows) << FromQString(a->text());
        EXPECT_TRUE(window.m_pmnuAdd->isEnabled());
    };

    expectRule(false, false);
    // The user picks the other list.
    window.m_pcboLists->setCurrentIndex(window.m_pcboLists->findText("Main"));
    emit window.m_pcboLists->activated(window.m_pcboLists->currentIndex());
    ASSERT_EQ(window.m_plvServers->topLevelItemCount(), 2);
    expectRule(false, true);
    SelectRow(window, 1);
    expectRule(true, true);
    window.m_plvServers->clearSelection();
    expectRule(false, true);
    EXPECT_EQ(window.m_plvServers->currentItem(), nullptr);
}

TEST_F(TfrmMainTest, DeleteKeyRemovesTheSelectedServerExceptDuringAPass) {
    WriteLists({{"Main", {{"127.0.0.1", "9", "A", ""}, {"127.0.0.2", "9", "B", ""}, {"127.0.0.3", "9", "C", ""}}}});
    TfrmMain& window = Start();
    SelectRow(window, 0);
    window.m_plvServers->setFocus();
    QTest::keyClick(window.m_plvServers, Qt::Key_Delete);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"127.0.0.2:9", "127.0.0.3:9"}));
    EXPECT_TRUE(window.m_ptbSave->isEnabled());
    window.m_ptbSaveClick();

    // In the middle of Vexa Ping All the Remove buttons and the selector are off.
    int rowsAfterDelete = -1;
    bool selectorEnabled = true, passButtonEnabled = true, removeEnabled = true;
    QTimer::singleShot(0, &window, [&] {
        SelectRow(window, 0);
        QTest::keyClick(window.m_plvServers, Qt::Key_Delete);
        rowsAfterDelete = window.m_plvServers->topLevelItemCount();
        selectorEnabled = window.m_pcboLists->isEnabled();
        passButtonEnabled = window.m_ptbVexaPingAll->isEnabled();
        removeEnabled = window.m_ptbRemove->isEnabled();
    });
    window.m_ptbVexaPingAllClick();
    ASSERT_TRUE(WaitFor([&] { return window.m_ptbVexaPingAll->isEnabled(); }));
    EXPECT_EQ(rowsAfterDelete, 2);
    EXPECT_FALSE(selectorEnabled);
    EXPECT_FALSE(passButtonEnabled);
    EXPECT_FALSE(removeEnabled);
    // Afterwards everything is back, and the queries count as a change.
    EXPECT_TRUE(window.m_pcboLists->isEnabled());
    EXPECT_TRUE(window.m_ptbVexaPingAll->isEnabled());
    EXPECT_TRUE(window.m_ptbRemove->isEnabled());
    EXPECT_TRUE(window.m_ptbRemoveAll->isEnabled());
    EXPECT_TRUE(window.m_ptbSave->isEnabled());
}

TEST_F(TfrmMainTest, PingAllMeasuresEveryRowAndGivesItsGuardsBack) {
    Set("PingNumberOfPings", "2");
    Set("PingTimeOutPing", "500");
    WriteLists({{"Main", {{"127.0.0.1", "9", "A", ""}, {"127.0.0.2", "9", "B", ""}}}});
    TfrmMain& window = Start();
    window.m_pmnuPingAllClick();
    EXPECT_FALSE(window.m_ptbPingAll->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return window.m_ptbPingAll->isEnabled(); }, 10000));
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(ServerAt(window, row)->m_Stats.Count, 2);
        EXPECT_TRUE(IsNumber(window.m_plvServers->topLevelItem(row)->text(8)));  // Min
        EXPECT_EQ(window.m_plvServers->topLevelItem(row)->text(11), "0%");
    }
    EXPECT_TRUE(window.m_ptbPingAll->isEnabled());
    EXPECT_TRUE(window.m_pcboLists->isEnabled());
    EXPECT_TRUE(window.m_ptbRemoveAll->isEnabled());
    EXPECT_TRUE(window.m_ptbSave->isEnabled());
}

// A stored row whose port is no number fails, is reported once at the end,
// and the rows after it are measured all the same.
TEST_F(TfrmMainTest, ABadRowIsReportedOnceAndPingAllGoesOn) {
    Set("PingNumberOfPings", "1");
    Set("PingTimeOutPing", "500");
    WriteLists({{"Main", {{"127.0.0.1", "9", "Good", ""}, {"127.0.0.2", "12x", "Bad", ""},
                          {"127.0.0.3", "9", "Also good", ""}, {"127.0.0.4", "", "Bad too", ""}}}});
    TfrmMain& window = Start();
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    window.m_pmnuPingAllClick();
    ASSERT_TRUE(WaitFor([&] { return window.m_ptbPingAll->isEnabled() && m_modals.Unanswered() == 0; }, 10000));
    EXPECT_EQ(m_modals.Seen(), std::vector<std::string>{"'12x' is not a valid integer value"});
    for (const int row : {0, 2})
        EXPECT_TRUE(IsNumber(window.m_plvServers->topLevelItem(row)->text(8))) << row;

    m_modals.ClearSeen();
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    window.m_ptbVexaPingAllClick();
    ASSERT_TRUE(WaitFor([&] { return window.m_ptbVexaPingAll->isEnabled() && m_modals.Unanswered() == 0; }));
    EXPECT_EQ(m_modals.Seen(), std::vector<std::string>{"'12x' is not a valid integer value"});
    for (const int row : {0, 2})
        EXPECT_TRUE(ServerAt(window, row)->m_bQueryPending) << row;
    EXPECT_TRUE(window.m_ptbVexaPingAll->isEnabled());
    EXPECT_TRUE(window.m_ptbPingAll->isEnabled());
    EXPECT_TRUE(window.m_pcboLists->isEnabled());
    EXPECT_TRUE(window.m_ptbRemoveAll->isEnabled());
    // The pass selected rows as it went, so Remove follows that selection.
    EXPECT_EQ(window.m_ptbRemove->isEnabled(), !window.m_plvServers->selectedItems().isEmpty());
}

TEST_F(TfrmMainTest, DoubleClickPingsAndControlDoubleClickQueries) {
    Set("PingNumberOfPings", "3");
    Set("PingTimeOutPing", "500");
    WriteLists({{"Main", {{"127.0.0.1", "9", "A", ""}}}});
    TfrmMain& window = Start();
    QTreeWidgetItem* row = window.m_plvServers->topLevelItem(0);
    const QPoint at = window.m_plvServers->visualItemRect(row).center();
    ServerItem* server = ServerAt(window, 0);

    // A double-click as the mouse sends it: press, release, double-click, release.
    auto doubleClick = [&](Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(window.m_plvServers->viewport(), Qt::LeftButton, modifiers, at);
        QTest::mouseDClick(window.m_plvServers->viewport(), Qt::LeftButton, modifiers, at);
        QTest::mouseRelease(window.m_plvServers->viewport(), Qt::LeftButton, modifiers, at);
    };
    doubleClick(Qt::ControlModifier);
    EXPECT_TRUE(server->m_bQueryPending);
    EXPECT_EQ(server->m_Stats.Count, 0);
    EXPECT_TRUE(window.m_ptbSave->isEnabled());

    // Again with Control, now that the row is selected: the first press toggles it off.
    window.m_ptbSaveClick();
    server->m_bQueryPending = false;
    doubleClick(Qt::ControlModifier);
    EXPECT_TRUE(server->m_bQueryPending);
    EXPECT_TRUE(window.m_ptbSave->isEnabled());

    doubleClick(Qt::NoModifier);
    EXPECT_TRUE(WaitFor([&] { return server->m_Stats.Count == 3; }));
}

TEST_F(TfrmMainTest, CopyCommandsPutNameAndAddressOrKeyOnTheClipboard) {
    WriteLists({{"Main", {{"10.0.0.5", "3568", "Base", ""}, {"10.0.0.6", "3568", "", ""}}}});
    TfrmMain& window = Start();
    SelectRow(window, 0);
    window.m_pmnuCopyIPClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Base: 10.0.0.5:3568");
    window.m_pmnuCopyVexaIPClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ToQString("Base: " + EncodeServerKey("10.0.0.5:3568")));
    SelectRow(window, 1);
    window.m_pmnuCopyIPClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ": 10.0.0.6:3568");
    EXPECT_FALSE(window.m_ptbSave->isEnabled());

    // From the keyboard, while the list has the focus.
    SelectRow(window, 0);
    window.activateWindow();
    window.m_plvServers->setFocus();
    ASSERT_TRUE(WaitFor([&] { return window.m_plvServers->hasFocus(); }));
    QTest::keyClick(window.m_plvServers, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Base: 10.0.0.5:3568");
}

TEST_F(TfrmMainTest, AddMakesTheDefaultListAndChecksTheAddress) {
    TfrmMain& window = Start();
    // No list at all: "Default" comes first, and stays when the dialog is cancelled.
    m_modals.Expect(ModalAnswerer::Cancel());
    window.m_pmnuAddClick();
    EXPECT_EQ(ListNames(window), std::vector<QString>{"Default"});
    EXPECT_EQ(window.m_pcboLists->currentText(), "Default");
    EXPECT_TRUE(window.m_ptbDelete->isEnabled());

    auto byAddress = [](const char* host, const char* port) {
        return ModalAnswerer::AddServer([host, port](TfrmAddServer& dialog) {
            dialog.m_poptIP->click();
            dialog.m_ptxtIP->setText(QString::fromLatin1(host));
            dialog.m_ptxtPort->setText(QString::fromLatin1(port));
            dialog.m_pcmdOk->click();
        });
    };
    // The servers are ports of this test's own that never answer: whatever runs
    // on this machine (a game server, another test run) cannot change the rows.
    UdpSocket silent;
    ASSERT_GE(silent.Open(), 0);
    ASSERT_EQ(silent.Bind(0, 0), 0);
    const std::string port = std::to_string(silent.LocalPort());
    m_modals.Expect(byAddress("127.0.0.2", port.c_str()));
    window.m_pmnuAddClick();
    EXPECT_EQ(Captions(), std::vector<std::string>{"127.0.0.2:" + port});
    EXPECT_TRUE(window.m_ptbSave->isEnabled());
    EXPECT_TRUE(window.m_ptbPingAll->isEnabled());

    window.m_ptbSaveClick();
    m_modals.ClearSeen();
    m_modals.Expect(byAddress("no.such.host.invalid", port.c_str()));
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    window.m_pmnuAddClick();
    EXPECT_EQ(m_modals.Seen(), (std::vector<std::string>{"TfrmAddServer", "Failed when verifying the IP !"}));
    EXPECT_EQ(Captions(), std::vector<std::string>{"127.0.0.2:" + port});
    EXPECT_FALSE(window.m_ptbSave->isEnabled());

    // A key: the new row is sorted into place.
    m_modals.Expect(ModalAnswerer::AddServer([&](TfrmAddServer& dialog) {
        dialog.m_poptVexaKey->click();
        dialog.m_ptxtVexaKey->setText(ToQString(EncodeServerKey("127.0.0.1:" + port)));
        dialog.m_pcmdOk->click();
    }));
    window.m_pmnuAddClick();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"127.0.0.1:" + port, "127.0.0.2:" + port}));
    EXPECT_TRUE(window.m_ptbSave->isEnabled());
}

TEST_F(TfrmMainTest, CheckAllUnCheckAllAndRemoveAll) {
    WriteLists({{"Main", {{"10.0.0.1", "1", "One", ""}, {"10.0.0.2", "2", "Two", ""}}}});
    TfrmMain& window = Start();
    auto checks = [&] {
        std::vector<Qt::CheckState> states;
        for (int i = 0; i < window.m_plvServers->topLevelItemCount(); ++i)
            states.push_back(window.m_plvServers->topLevelItem(i)->checkState(0));
        return states;
    };
    window.m_pmnuCheckAllClick();
    EXPECT_EQ(checks(), (std::vector<Qt::CheckState>{Qt::Checked, Qt::Checked}));
    window.m_pmnuUnCheckAllClick();
    EXPECT_EQ(checks(), (std::vector<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked}));
    // Check marks are not part of the list file.
    EXPECT_FALSE(window.m_ptbSave->isEnabled());

    window.m_pmnuRemoveAllClick();
    EXPECT_EQ(window.m_plvServers->topLevelItemCount(), 0);
    EXPECT_TRUE(window.m_ptbSave->isEnabled());
    EXPECT_FALSE(window.m_ptbPingAll->isEnabled());
    window.m_ptbSaveClick();
    EXPECT_NE(m_dir.Read("KordaxServers.cfg").find("\t<SERVERLIST NAME = \"Main\">\r\n\t<\\SERVERLIST>"),
              std::string::npos);
}

TEST_F(TfrmMainTest, PlaylistIsWrittenByItsButtonAndOnExitWhenAsked) {
    const std::string game = m_dir.Path() + "game/";
    Set("KordaxFolder", game);
    Set("AutoCreateOnExit", "1");
    WriteLists({{"Main", {{"10.0.0.5", "3568", "Base", "4/16"}}}});
    TfrmMain& window = Start();

    // Without the game folder the page cannot be written: the message says so.
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
    window.m_ptbCreatePlayListClick();
    ASSERT_EQ(m_modals.Seen().size(), 1u);
    EXPECT_EQ(m_modals.Seen()[0], "Kordax Folder does not exist !\r\nPath:" + game);

    std::filesystem::create_directory(game);
    window.m_ptbCreatePlayListClick();
    EXPECT_NE(m_dir.Read("game/startup.htm").find("Base"), std::string::npos);
    EXPECT_FALSE(window.m_ptbSave->isEnabled());

    std::filesystem::remove(game + "startup.htm");
    CloseAndDestroy();
    EXPECT_NE(m_dir.Read("game/startup.htm").find("Base"), std::string::npos);
}
