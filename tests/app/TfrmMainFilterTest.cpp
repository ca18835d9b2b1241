// The filter line over the rows: Ctrl+F, rows hidden as the user types but
// all of them saved, a text per list, new rows and answers filtered, Escape.
#include "TfrmMainFixture.h"

#include "query/VexaAnswer.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"
#include "util/widgets/QtText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

TEST_F(TfrmMainTest, CtrlFFiltersTheRowsOfEachListAndEscapeShowsThemAll) {
    WriteLists({{"Clan", {{"10.0.0.1", "27888", "Arena North", ""},
                          {"10.0.0.2", "27888", "Dust Bowl", ""},
                          {"10.0.0.3", "27888", "arena south", ""}}},
                {"Other", {{"10.0.0.9", "27888", "Solo", ""}}}});
    Set("LastServerList", "Clan");
    TfrmMain& window = Start();
    ShownRows rows(window);
    QLineEdit& line = Find<QLineEdit>(window, "m_pedtFilter");
    auto shown = [&rows] {
        std::vector<std::string> names;
        for (int i = 0; i < rows.Count(); ++i)
            names.push_back(FromQString(rows.Text(i, 1)));
        return names;
    };
    auto showList = [&window](const char* name) {
        QComboBox& lists = Find<QComboBox>(window, "m_pcboLists");
        lists.setCurrentIndex(lists.findText(QString::fromLatin1(name)));
        emit lists.activated(lists.currentIndex());
    };

    // Ctrl+F opens the line, which names itself and its key.
    QApplication::setActiveWindow(&window);
    rows.view.setFocus();
    EXPECT_FALSE(line.isVisible());
    QTest::keyClick(&rows.view, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(line.isVisible());
    EXPECT_TRUE(line.hasFocus());
    EXPECT_FALSE(line.accessibleName().isEmpty());
    EXPECT_TRUE(line.toolTip().contains(QStringLiteral("Ctrl+F"))) << FromQString(line.toolTip());
    EXPECT_TRUE(line.placeholderText().contains(QStringLiteral("ping<80")));

    // Typing hides the rows that do not match; they stay in the view and in the
    // file, and a hidden row loses its selection (Remove cannot reach it).
    rows.Select(1);
    QTest::keyClicks(&line, "ARENA");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Arena North", "arena south"}));
    EXPECT_EQ(window.Rows().Entries().size(), 3u);
    EXPECT_TRUE(!rows.AnySelected());
    EXPECT_FALSE(Find<QAction>(window, "m_ptbRemove").isEnabled());
    emit rows.view.header()->sectionClicked(1);  // rows put back in a new order stay filtered
    EXPECT_EQ(shown().size(), 2u);
    Find<QAction>(window, "m_ptbSave").trigger();
    const std::string saved = m_dir.Read("KordaxServers.cfg");
    for (const char* ip : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.9"})
        EXPECT_NE(saved.find(ip), std::string::npos) << ip;

    // A new row follows the filter, and an answer that makes it match shows it.
    ServerList& clan = *window.Lists()->GetCurrentList();
    clan.AddByAddress("10.0.0.4", "27888");
    EXPECT_EQ(shown().size(), 2u);
    window.Lists()->OnVexaAnswer(VexaAnswer{"Arena East", "1/8", 0, true, "1.0"}, "10.0.0.4", 27888, MonoNow());
    EXPECT_EQ(shown().back(), "Arena East");

    // Each list keeps its own text.
    showList("Other");
    EXPECT_TRUE(line.text().isEmpty());
    EXPECT_FALSE(line.isVisible());
    EXPECT_EQ(shown(), std::vector<std::string>{"Solo"});
    showList("Clan");
    EXPECT_EQ(line.text(), "ARENA");
    EXPECT_TRUE(line.isVisible());
    EXPECT_EQ(shown().size(), 3u);

    // Escape clears the line, shows every row, closes the line and goes back to the rows.
    line.setFocus();
    QTest::keyClick(&line, Qt::Key_Escape);
    EXPECT_FALSE(line.isVisible());
    EXPECT_TRUE(line.text().isEmpty());
    EXPECT_EQ(shown().size(), 4u);
    EXPECT_TRUE(rows.view.hasFocus());
    EXPECT_TRUE(m_modals.Problems().empty());
}

// A list deleted while its filter hides rows takes the filter along: the
// list shown next shows every row, and the line is empty.
TEST_F(TfrmMainTest, ADeletedListTakesItsFilterAlong) {
    WriteLists({{"Clan", {{"10.0.0.1", "27888", "Arena North", ""}, {"10.0.0.2", "27888", "Dust Bowl", ""}}},
                {"Other", {{"10.0.0.9", "27888", "Solo", ""}, {"10.0.0.8", "27888", "Duo", ""}}}});
    Set("LastServerList", "Clan");
    TfrmMain& window = Start();
    ShownRows rows(window);
    Find<QAction>(window, "m_pFilterKey").trigger();
    QLineEdit& line = Find<QLineEdit>(window, "m_pedtFilter");
    line.setText(QStringLiteral("arena"));
    ASSERT_EQ(rows.Count(), 1);
    m_modals.Expect(ModalAnswerer::Press(QMessageBox::Yes));
    Find<QAction>(window, "m_ptbDelete").trigger();
    ASSERT_TRUE(WaitFor([&] { return m_modals.Unanswered() == 0; }));
    EXPECT_EQ(Find<QComboBox>(window, "m_pcboLists").currentText(), "Other");
    EXPECT_EQ(rows.Count(), 2);
    EXPECT_TRUE(line.text().isEmpty());
}

// The filter says what it lets through, and a figure it cannot read.
TEST_F(TfrmMainTest, TheFilterSaysWhatItShowsAndWhatItCannotRead) {
    WriteLists({{"Main",
                 {{"10.0.0.1", "27888", "Arena North", ""},
                  {"10.0.0.2", "27888", "Dust Bowl", ""},
                  {"10.0.0.3", "27888", "arena south", ""}}}});
    TfrmMain& window = Start();
    Find<QAction>(window, "m_pFilterKey").trigger();
    QLineEdit& line = Find<QLineEdit>(window, "m_pedtFilter");
    QLabel& count = Find<QLabel>(window, "m_plblFilterCount");
    const struct {
        const char* text;
        const char* count;
    } cases[] = {
        {"arena", "2 of 3 servers"},
        {"zzz", "No server matches \"zzz\""},
        {"", ""},
    };
    for (const auto& c : cases) {
        line.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(count.text(), QString::fromLatin1(c.count)) << c.text;
    }
    line.setText(QStringLiteral("ping<abc"));
    EXPECT_TRUE(line.toolTip().contains(QStringLiteral("\"ping<abc\" is no figure"))) << FromQString(line.toolTip());
    line.setText(QStringLiteral("ping<80"));
    EXPECT_FALSE(line.toolTip().contains(QStringLiteral("is no figure")));
}
