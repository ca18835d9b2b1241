// Sorting the server list view: the comparison rules, the markers and the re-sort points.
#include "TfrmMainFixture.h"

#include "serverlists/ServerItem.h"
#include "serverlists/widgets/QtServerViews.h"
#include "util/widgets/QtText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <QTreeWidget>

namespace {
int Sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}
}  // namespace

TEST_F(TfrmMainTest, CompareFollowsEachColumnsRule) {
    // A fixed locale, so the text rule is the same wherever the tests run.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TfrmMain& window = Start();
    constexpr int kUnequal = 2;  // some order, as long as it is not "equal"
    struct Case {
        int column;
        const char* first;
        const char* second;
        int ascending;  // sign of the result in ascending order
    };
    const Case cases[] = {
        {0, "10.0.0.9:1", "10.0.0.10:1", -1},      // numeric pieces, not text
        {0, "10.0.0.5:3568", "10.0.0.5:80", 0},    // the port never counts
        {0, "9.255.255.255:1", "10.0.0.0:1", -1},  // the first difference decides
        {0, "Retrieving..", "0.0.0.0:1", 0},       // no digits count as 0
        {2, "4/16", "10/12", -1},
        {2, "8/8", "8/16", -1},
        {2, "12", "1/5", -1},  // without "/": 0 before it, the whole text after it
        {2, "", "0/0", 0},
        {8, "?", "5", -1},
        {9, " -3", "2", -1},  // leading blanks and a sign, as atol reads them
        {10, "", "0", 0},
        {11, "12%", "9%", 1},
        {11, "-", "0%", 0},
        {1, "apple", "Banana", -1},  // the locale's order, not the bytes'
        {1, "Base", "base", kUnequal},
        {3, "DM", "DM", 0},
        {7, "Germany", "France", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + ": " + c.first + " vs " + c.second);
        QTreeWidgetItem first, second;
        first.setText(c.column, QString::fromLatin1(c.first));
        second.setText(c.column, QString::fromLatin1(c.second));
        for (int direction : {0, 1}) {
            window.m_nSortState = c.column | (direction << 16);
            const int result = Sign(window.m_plvServersCompare(&first, &second));
            if (c.ascending == kUnequal) {
                EXPECT_NE(result, 0);
            } else {
                EXPECT_EQ(result, direction == 0 ? c.ascending : -c.ascending) << "direction " << direction;
            }
        }
    }
    QLocale::setDefault(QLocale::system());
}

TEST_F(TfrmMainTest, ColumnClicksMoveTheMarkerAndKeepTheSelection) {
    WriteLists({{"Main",
                 {{"10.0.0.1", "1", "A", "10/12"},
                  {"10.0.0.2", "1", "B", "4/16"},
                  {"10.0.0.3", "1", "C", "8/16"},
                  {"10.0.0.4", "1", "D", "8/8"}}}});
    TfrmMain& window = Start();
    QTreeWidgetItem* header = window.m_plvServers->headerItem();
    auto markers = [&] {
        std::vector<std::string> ends;
        for (int c = 0; c < window.m_plvServers->columnCount(); ++c)
            if (header->text(c).endsWith(u'>') || header->text(c).endsWith(u'<'))
                ends.push_back(FromQString(header->text(c)));
        return ends;
    };
    EXPECT_EQ(Column(1), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(markers(), std::vector<std::string>{"IP/Port>"});

    window.m_plvServers->setCurrentItem(window.m_plvServers->topLevelItem(2));  // C
    window.m_plvColumnClick(0);
    EXPECT_EQ(window.m_nSortState, 65536);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"D", "C", "B", "A"}));
    EXPECT_EQ(markers(), std::vector<std::string>{"IP/Port<"});

    // Another column keeps the direction; a real click on the header.
    QHeaderView* view = window.m_plvServers->header();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(view->sectionViewportPosition(2) + 10, view->height() / 2));
    EXPECT_EQ(window.m_nSortState, 2 | 65536);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"10/12", "8/16", "8/8", "4/16"}));
    EXPECT_EQ(markers(), std::vector<std::string>{"Players<"});
    EXPECT_EQ(header->text(0), "IP/Port");

    window.m_plvColumnClick(2);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"4/16", "8/8", "8/16", "10/12"}));
    EXPECT_EQ(markers(), std::vector<std::string>{"Players>"});
    ASSERT_EQ(window.m_plvServers->selectedItems().size(), 1);
    EXPECT_EQ(window.m_plvServers->selectedItems().first()->text(1), "C");
    EXPECT_FALSE(window.m_ptbSave->isEnabled());
}

TEST_F(TfrmMainTest, AnotherListIsShownInItsOwnOrderUntilTheNextClick) {
    Set("LastServerList", "First");
    WriteLists({{"First", {{"10.0.0.2", "1", "Two", ""}, {"10.0.0.1", "1", "One", ""}}},
                {"Second", {{"10.0.0.9", "1", "Zulu", ""}, {"10.0.0.3", "1", "Alpha", ""}}}});
    TfrmMain& window = Start();
    EXPECT_EQ(Column(1), (std::vector<std::string>{"One", "Two"}));

    window.m_pcboLists->setCurrentIndex(window.m_pcboLists->findText("Second"));
    emit window.m_pcboLists->activated(window.m_pcboLists->currentIndex());
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Zulu", "Alpha"}));
    EXPECT_EQ(window.m_plvServers->headerItem()->text(0), "IP/Port>");

    window.m_plvColumnClick(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Alpha", "Zulu"}));
    EXPECT_EQ(window.m_plvServers->headerItem()->text(1), "Game Name>");
}
