// Sorting the server list view: the comparison rules, the markers and the re-sort points.
#include "../serverlists/ServerItemProbe.h"
#include "TfrmMainFixture.h"

#include "app/ServerOrder.h"
#include "serverlists/ServerItem.h"
#include "serverlists/widgets/QtServerViews.h"
#include "util/widgets/QtText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <QTreeView>

namespace {
int Sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// An entry whose cell in this column shows text. A time of "?" is one never
// measured of a server that answered (players "1/8"), an empty time one of a
// server that never did; "waiting" is a loss cell of 100% left by a query
// still waiting for its answer after one that came (0%).
void ShowIn(ServerItem& entry, int column, const std::string& text) {
    switch (static_cast<ServerColumn>(column)) {
    case ServerColumn::Address:
        if (text != "Retrieving..")
            entry.SetAddress(text.substr(0, text.find(':')), text.substr(text.find(':') + 1));
        break;
    case ServerColumn::GameName: entry.Edit([&](ServerData& d) { d.m_sGameName = text; }); break;
    case ServerColumn::Players: entry.Edit([&](ServerData& d) { d.m_sPlayers = text; }); break;
    case ServerColumn::GameType: entry.Edit([&](ServerData& d) { d.m_sGameType = text; }); break;
    case ServerColumn::Country:
        entry.Edit([&](ServerData& d) { d.m_sPlayers = "1/8"; });
        entry.Edit([&](ServerData& d) { d.m_sCountry = text; });
        break;
    case ServerColumn::Min:
    case ServerColumn::Max:
    case ServerColumn::Avg: {
        entry.Edit([&](ServerData& d) {
            int32_t& time = column == ColumnNumber(ServerColumn::Min)   ? d.m_Stats.Min
                            : column == ColumnNumber(ServerColumn::Max) ? d.m_Stats.Max
                                                                        : d.m_Stats.Avg;
            time = text.empty() || text == "?" ? -1 : std::stoi(text);
        });
        if (!text.empty())
            entry.Edit([&](ServerData& d) { d.m_sPlayers = "1/8"; });
        break;
    }
    case ServerColumn::Loss:
        if (text == "waiting") {
            entry.Edit([&](ServerData& d) { d.m_Stats.LossPercent = 0; });
            ServerItemProbe::SetQueryPending(entry, true);
        } else {
            entry.Edit([&](ServerData& d) { d.m_Stats.LossPercent = std::stoi(text); });
        }
        break;
    default: FAIL() << "no case for column " << column;
    }
}
}  // namespace

// The order is read from what the entries hold, and is the order of the texts
// their cells show.
TEST(ServerOrderTest, CompareFollowsEachColumnsRule) {
    // A fixed locale, so the text rule is the same wherever the tests run.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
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
        {0, "Retrieving..", "0.0.0.0:1", 0},       // no address yet counts as 0
        {2, "4/16", "10/12", -1},
        {2, "8/8", "8/16", -1},
        {2, "12", "1/5", -1},  // without "/": 0 before it, the whole text after it
        {2, "", "0/0", 0},
        {8, "?", "5", -1},
        {8, "?", "", 0},  // never measured, answered or not, counts as 0
        {8, "?", "0", 0},
        {9, "-3", "2", -1},
        {9, "9", "10", -1},  // numbers, not texts
        {10, "", "0", 0},
        {11, "12%", "9%", 1},
        {11, "100%", "0%", 1},
        {11, "waiting", "12%", 1},  // shows 100%
        {11, "waiting", "100%", 0},
        {1, "apple", "Banana", -1},  // the locale's order, not the bytes'
        {1, "Base", "base", kUnequal},
        {1, "Server 10", "Server 9", -1},  // a text, digits and all
        {3, "DM", "DM", 0},
        {7, "Germany", "France", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + ": " + c.first + " vs " + c.second);
        ServerItem first(nullptr), second(nullptr);
        ShowIn(first, c.column, c.first);
        ShowIn(second, c.column, c.second);
        // The cells as the entries make them (the caption and a waiting query's loss are made elsewhere).
        for (const auto& [entry, text] : {std::pair<ServerItem&, std::string>(first, c.first), {second, c.second}})
            if (text != "Retrieving.." && text != "waiting") {
                EXPECT_EQ(CellText(entry.Data(), static_cast<ServerColumn>(c.column)), text);
            }
        for (bool descending : {false, true}) {
            const int result = Sign(ServerOrder(c.column, descending).Compare(first, second));
            if (c.ascending == kUnequal) {
                EXPECT_NE(result, 0);
            } else {
                EXPECT_EQ(result, descending ? -c.ascending : c.ascending) << "descending " << descending;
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
    ShownRows rows(window);
    auto markers = [&] {
        std::vector<std::string> ends;
        for (int c = 0; c < rows.model.columnCount(); ++c)
            if (rows.Header(c).endsWith(u'>') || rows.Header(c).endsWith(u'<'))
                ends.push_back(FromQString(rows.Header(c)));
        return ends;
    };
    EXPECT_EQ(Column(1), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(markers(), std::vector<std::string>{"IP/Port>"});

    rows.Select(2);  // C
    emit rows.view.header()->sectionClicked(0);
    EXPECT_EQ(window.SortState(), 65536);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"D", "C", "B", "A"}));
    EXPECT_EQ(markers(), std::vector<std::string>{"IP/Port<"});

    // Another column keeps the direction; a real click on the header.
    QHeaderView* view = rows.view.header();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(view->sectionViewportPosition(2) + 10, view->height() / 2));
    EXPECT_EQ(window.SortState(), 2 | 65536);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"10/12", "8/16", "8/8", "4/16"}));
    EXPECT_EQ(markers(), std::vector<std::string>{"Players<"});
    EXPECT_EQ(rows.Header(0), "IP/Port");

    emit rows.view.header()->sectionClicked(2);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"4/16", "8/8", "8/16", "10/12"}));
    EXPECT_EQ(markers(), std::vector<std::string>{"Players>"});
    ASSERT_EQ(rows.view.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(rows.view.selectionModel()->selectedRows().first().siblingAtColumn(1).data().toString(), "C");
    EXPECT_FALSE(Find<QAction>(window, "m_ptbSave").isEnabled());
}

TEST_F(TfrmMainTest, AnotherListIsShownInItsOwnOrderUntilTheNextClick) {
    Set("LastServerList", "First");
    WriteLists({{"First", {{"10.0.0.2", "1", "Two", ""}, {"10.0.0.1", "1", "One", ""}}},
                {"Second", {{"10.0.0.9", "1", "Zulu", ""}, {"10.0.0.3", "1", "Alpha", ""}}}});
    TfrmMain& window = Start();
    QComboBox& lists = Find<QComboBox>(window, "m_pcboLists");
    ShownRows rows(window);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"One", "Two"}));

    lists.setCurrentIndex(lists.findText("Second"));
    emit lists.activated(lists.currentIndex());
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Zulu", "Alpha"}));
    EXPECT_EQ(rows.Header(0), "IP/Port>");

    emit rows.view.header()->sectionClicked(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Alpha", "Zulu"}));
    EXPECT_EQ(rows.Header(1), "Game Name>");
}
