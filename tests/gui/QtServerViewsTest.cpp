#include "../serverlists/ModelFixture.h"
#include "serverlists/QtServerViews.h"

#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The model bound to the window's real controls.
struct QtModel {
    QtModel() {
        TreeWidgetServerView::SetUpColumns(&tree);
        dir.Write("KordaxVuraza.cfg", IConfig::Serialize({{"PingGreenMaxPing", "100"},
                                                          {"PingGreenMaxLoss", "10"},
                                                          {"PingYellowMaxPing", "200"},
                                                          {"PingYellowMaxLoss", "30"},
                                                          {"LastServerList", ""}}));
        lists = std::make_unique<ServerLists>(&selector, &view, nullptr, ServerLists::Engines::None);
    }
    TempAppDir dir;
    QComboBox combo;
    QTreeWidget tree;
    ComboBoxListSelector selector{&combo};
    TreeWidgetServerView view{&tree};
    std::unique_ptr<ServerLists> lists;
};

TEST(QtServerViewsTest, SelectorKeepsByteOrderAndSelection) {
    QtModel m;
    for (const char* name : {"beta", "Alpha", "alpha", "Zulu", "\xC3\x9C" "ber"})
        m.lists->AddList(name);
    QStringList items;
    for (int i = 0; i < m.combo.count(); ++i)
        items << m.combo.itemText(i);
    EXPECT_EQ(items, (QStringList{"Alpha", "Zulu", "alpha", "beta", QString::fromUtf8("\xC3\x9C" "ber")}));
    EXPECT_EQ(m.combo.currentText(), QString::fromUtf8("\xC3\x9C" "ber"));
    m.lists->RenameCurrentList("Middle");
    EXPECT_EQ(m.combo.itemText(1), "Middle");
    EXPECT_EQ(m.combo.currentIndex(), 1);
    EXPECT_EQ(m.lists->GetCurrentList()->m_sName, "Middle");
}

TEST(QtServerViewsTest, RowsShowEntriesWithChecksAndIcons) {
    QtModel m;
    ASSERT_EQ(m.tree.columnCount(), 12);
    EXPECT_EQ(m.tree.headerItem()->text(11), "Loss");
    EXPECT_FALSE(m.tree.isSortingEnabled());

    ServerList& list = *m.lists->AddList("L");
    for (int i = 0; i < 3; ++i) {
        ServerItem* s = list.FindOrAddByRid(i, false);
        s->SetAddress("10.0.0." + std::to_string(i + 1), "27888");
        s->m_sPlayers = "2/8";
        s->m_Stats.Max = 50 + 100 * i;
        s->m_Stats.LossPercent = 0;
    }
    list.Items()[0]->SetGameName("Caf\xE9");  // not UTF-8: shown byte for byte
    list.ShowAll();
    ASSERT_EQ(m.tree.topLevelItemCount(), 3);
    QTreeWidgetItem* first = m.tree.topLevelItem(0);
    EXPECT_EQ(first->text(0), "10.0.0.1:27888");
    EXPECT_EQ(first->text(1), QString::fromLatin1("Caf\xE9"));
    EXPECT_EQ(first->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(first->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(TreeWidgetServerView::ItemOf(first), list.Items()[0].get());
    EXPECT_EQ(m.view.Icon(m.view.RowAt(0)), IServerListView::kIconGreen);
    EXPECT_EQ(m.view.Icon(m.view.RowAt(1)), IServerListView::kIconYellow);
    EXPECT_EQ(m.view.Icon(m.view.RowAt(2)), IServerListView::kIconRed);
    EXPECT_FALSE(first->icon(0).isNull());

    list.RemoveServer(m.view.RowAt(1));
    ASSERT_EQ(m.tree.topLevelItemCount(), 2);
    EXPECT_EQ(m.tree.topLevelItem(1)->text(0), "10.0.0.3:27888");
    EXPECT_EQ(list.Items().size(), 2u);

    m.lists->AddList("Other");  // a new list clears the rows, and the entries forget them
    EXPECT_EQ(m.tree.topLevelItemCount(), 0);
    EXPECT_EQ(list.Items()[0]->Row(), nullptr);
}
