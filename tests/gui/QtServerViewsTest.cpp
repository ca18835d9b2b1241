#include "../serverlists/ModelFixture.h"
#include "platform/KordaxError.h"
#include "serverlists/widgets/QtServerViews.h"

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
    EXPECT_EQ(m.lists->GetCurrentList()->Name(), "Middle");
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

// Many names in one step land where one at a time would put them, after
// equal names, with the selection kept on its item.
TEST(QtServerViewsTest, AddingManyNamesAtOnceMatchesOneByOne) {
    const std::vector<std::string> first = {"m", "b", "x"};
    const std::vector<std::string> more = {"z", "b", "a", "m2", "\xE9", "c", "a"};
    auto state = [](IListSelector& selector) {
        std::vector<std::string> items;
        for (int i = 0; i < selector.Count(); ++i)
            items.push_back(selector.ItemText(i));
        return std::pair{items, selector.SelectedIndex()};
    };
    QComboBox oneCombo, manyCombo;
    ComboBoxListSelector oneQt(&oneCombo), manyQt(&manyCombo);
    MemoryListSelector oneMemory, manyMemory;
    for (auto [one, many] : {std::pair<IListSelector*, IListSelector*>{&oneQt, &manyQt}, {&oneMemory, &manyMemory}}) {
        for (IListSelector* selector : {one, many}) {
            for (const auto& name : first)
                selector->AddItem(name);
            selector->Select(1);  // "m"
        }
        for (const auto& name : more)
            one->AddItem(name);
        many->AddItems(more);
        EXPECT_EQ(state(*many), state(*one));
        EXPECT_EQ(many->ItemText(many->SelectedIndex()), "m");
        EXPECT_EQ(many->IndexOf("a"), 0);
        EXPECT_EQ(many->IndexOf("b"), 2);
        EXPECT_EQ(many->IndexOf("\xE9"), many->Count() - 1);
        EXPECT_EQ(many->IndexOf("missing"), -1);
    }
}

// A list name that is not UTF-8 (the bytes of a lone surrogate, Latin-1)
// selects its list and goes back to the file byte for byte.
TEST(QtServerViewsTest, ListNamesRoundTripByteForByte) {
    QtModel m;
    const std::vector<std::string> names = {"\xED\xA0\x80", "Caf\xE9", "\xC3\x9C" "ber", "plain"};
    std::string file = "<SERVERLISTS>\r\n";
    for (size_t i = 0; i < names.size(); ++i)
        file += "\t<SERVERLIST NAME = \"" + names[i] + "\">\r\n\t\t<SERVER NAME = \"S\">\r\n" +
                "\t\t\t<VALUE NAME = \"IP\">\"10.0.0." + std::to_string(i + 1) + "\"<\\VALUE>\r\n" +
                "\t\t<\\SERVER>\r\n\t<\\SERVERLIST>\r\n";
    file += "<\\SERVERLISTS>\r\n";
    m.dir.Write("KordaxServers.cfg", file);
    IConfig::Instance().SetString("LastServerList", "Caf\xE9");
    m.lists->LoadFromFile();
    EXPECT_EQ(m.selector.Text(), "Caf\xE9");
    EXPECT_EQ(m.combo.currentText(), QString::fromLatin1("Caf\xE9"));

    for (size_t i = 0; i < names.size(); ++i) {
        m.combo.setCurrentIndex(m.selector.IndexOf(names[i]));
        ASSERT_NE(m.lists->GetCurrentList(), nullptr) << i;
        EXPECT_EQ(m.lists->GetCurrentList()->Name(), names[i]);
        m.lists->ShowCurrentList();
        ASSERT_EQ(m.tree.topLevelItemCount(), 1);
        EXPECT_EQ(m.tree.topLevelItem(0)->text(0).toStdString(), "10.0.0." + std::to_string(i + 1) + ":");
    }
    m.lists->SaveToFile();
    const std::string saved = m.dir.Read("KordaxServers.cfg");
    for (const auto& name : names)
        EXPECT_NE(saved.find("<SERVERLIST NAME = \"" + name + "\">"), std::string::npos) << name;
}

// A setting that does not read stops the showing; the view must not stay
// frozen: it gets its updates back with the rows made so far.
TEST(QtServerViewsTest, FailedShowingGivesTheViewBack) {
    QtModel m;
    ServerList& list = *m.lists->AddList("L");
    for (int i = 0; i < 3; ++i)
        list.FindOrAddByRid(i, false)->SetAddress("10.0.0." + std::to_string(i + 1), "27888");
    IConfig::Instance().SetString("PingGreenMaxPing", "1O0");
    try {
        list.ShowAll();
        ADD_FAILURE() << "showing went through";
    } catch (const KordaxError& e) {
        EXPECT_EQ(e.Message(), "'1O0' is not a valid integer value");
    }
    EXPECT_TRUE(m.tree.updatesEnabled());
    ASSERT_EQ(m.tree.topLevelItemCount(), 1);
    EXPECT_EQ(m.tree.topLevelItem(0)->text(0), "10.0.0.1:27888");

    IConfig::Instance().SetString("PingGreenMaxPing", "100");
    list.ShowAll();
    EXPECT_EQ(m.tree.topLevelItemCount(), 3);
}

// Updates nest (a burst of answers may wrap a list being shown): only the
// outermost end gives the tree its rows, its repaints and its scroll back;
// cells changed inside are the rows' texts and icons all along.
TEST(QtServerViewsTest, NestedUpdatesEndOnlyAtTheOutermost) {
    QtModel m;
    ServerList& list = *m.lists->AddList("L");
    list.FindOrAddByRid(0, false)->SetAddress("10.0.0.1", "27888");
    list.ShowAll();
    ASSERT_EQ(m.tree.topLevelItemCount(), 1);

    m.view.BeginUpdate();
    m.view.BeginUpdate();
    m.view.SetText(m.view.RowAt(0), 1, "Busy");
    m.view.SetIcon(m.view.RowAt(0), IServerListView::kIconYellow);
    ServerRow* added = m.view.AddRow();
    m.view.SetText(added, 0, "10.0.0.2:27888");
    m.view.EndUpdate();
    EXPECT_FALSE(m.tree.updatesEnabled());
    EXPECT_EQ(m.tree.topLevelItemCount(), 1) << "the new row waits for the outermost end";
    EXPECT_EQ(m.view.RowCount(), 2);
    EXPECT_EQ(m.tree.topLevelItem(0)->text(1), "Busy");
    EXPECT_EQ(m.view.Icon(m.view.RowAt(0)), IServerListView::kIconYellow);

    m.view.EndUpdate();
    EXPECT_TRUE(m.tree.updatesEnabled());
    ASSERT_EQ(m.tree.topLevelItemCount(), 2);
    EXPECT_EQ(m.tree.topLevelItem(1)->text(0), "10.0.0.2:27888");
    m.view.EndUpdate();  // one end too many changes nothing
    EXPECT_TRUE(m.tree.updatesEnabled());
}
