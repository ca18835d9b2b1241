#include "../serverlists/ModelFixture.h"
#include "platform/KordaxError.h"
#include "serverlists/widgets/QtServerViews.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "util/widgets/Ink.h"
#include "util/widgets/StateIcons.h"

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTreeView>
#include <gtest/gtest.h>

// The lists bound to the window's real controls: the selector, and the rows
// read by a QTreeView through the table model.
struct QtModel {
    QtModel() {
        model.AttachView(&tree);
        dir.Write("KordaxVuraza.cfg", IConfig::Serialize({{"PingGreenMaxPing", "100"},
                                                          {"PingGreenMaxLoss", "10"},
                                                          {"PingYellowMaxPing", "200"},
                                                          {"PingYellowMaxLoss", "30"},
                                                          {"LastServerList", ""}}));
        lists = std::make_unique<ServerLists>(&selector, &view, nullptr, ServerLists::Engines::None);
    }
    TempAppDir dir;
    QString Text(int row, int column) const { return model.index(row, column).data().toString(); }

    QComboBox combo;
    QTreeView tree;
    ComboBoxListSelector selector{&combo};
    ServerRows view;
    ServerTableModel model{view};
    std::unique_ptr<ServerLists> lists;
};

// Three servers answering in 50, 150 and 250 ms: green, yellow and red.
ServerList& ThreeServers(QtModel& m) {
    ServerList& list = *m.lists->AddList("L");
    for (int i = 0; i < 3; ++i) {
        ServerItem* s = list.FindOrAddByRid(i, false);
        s->SetAddress("10.0.0." + std::to_string(i + 1), "27888");
        s->Edit([&](ServerData& d) { d.m_sPlayers = "2/8"; });
        s->Edit([&](ServerData& d) { d.m_Stats.Max = 50 + 100 * i; });
        s->Edit([&](ServerData& d) { d.m_Stats.LossPercent = 0; });
    }
    return list;
}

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
    ASSERT_EQ(m.model.columnCount(), 13);
    EXPECT_EQ(m.model.headerData(11, Qt::Horizontal).toString(), "Loss");
    EXPECT_EQ(m.model.headerData(12, Qt::Horizontal).toString(), "History");
    EXPECT_FALSE(m.tree.isSortingEnabled());
    EXPECT_TRUE(m.tree.uniformRowHeights());
    EXPECT_EQ(m.tree.columnWidth(0), 160);

    ServerList& list = ThreeServers(m);
    list.Items()[0]->SetGameName("Caf\xE9");  // not UTF-8: shown byte for byte
    list.ShowAll();
    ASSERT_EQ(m.model.rowCount(), 3);
    const QModelIndex first = m.model.index(0, 0);
    EXPECT_EQ(m.Text(0, 0), "10.0.0.1:27888");
    EXPECT_EQ(m.Text(0, 1), QString::fromLatin1("Caf\xE9"));
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(m.model.flags(first) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(m.model.EntryAt(first), list.Items()[0].get());
    for (const auto& [row, icon] : {std::pair{0, ServerRows::kIconGreen}, {1, ServerRows::kIconYellow}, {2, ServerRows::kIconRed}})
        EXPECT_EQ(m.model.index(row, 0).data(ServerTableModel::kIconIndexRole).toInt(), icon) << row;
    EXPECT_FALSE(first.data(Qt::DecorationRole).value<QIcon>().isNull());
    // A screen reader hears each row's state in words, not only its colour,
    // and the History cell's figures.
    list.Items()[2]->Edit([](ServerData& d) { d.m_Stats.LossPercent = 100; });
    list.Items()[2]->ShowValues();
    for (const auto& [row, words] : {std::pair{0, "good"}, {1, "fair"}, {2, "not answering"}})
        EXPECT_EQ(m.model.index(row, 0).data(Qt::AccessibleTextRole).toString(),
                  m.Text(row, 0) + ", " + QString::fromLatin1(words))
            << row;
    EXPECT_FALSE(m.model.index(0, ServerTableModel::kHistoryColumn).data(Qt::AccessibleTextRole).isValid());
    m.model.SetHistoryText([](const QModelIndex& index) { return QStringLiteral("Last 10 minutes: row %1").arg(index.row()); });
    EXPECT_EQ(m.model.index(1, ServerTableModel::kHistoryColumn).data(Qt::AccessibleTextRole).toString(),
              "Last 10 minutes: row 1");

    // A check box the user clicks goes to the entry; its row repaints.
    QSignalSpy changed(&m.model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(m.model.setData(first, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(list.Items()[0]->Checked());
    EXPECT_EQ(changed.count(), 1);

    list.RemoveServer(m.view.RowAt(1));
    ASSERT_EQ(m.model.rowCount(), 2);
    EXPECT_EQ(m.Text(1, 0), "10.0.0.3:27888");
    EXPECT_EQ(list.Items().size(), 2u);

    m.lists->AddList("Other");  // a new list clears the rows, and the entries leave the view
    EXPECT_EQ(m.model.rowCount(), 0);
    EXPECT_FALSE(list.Items()[0]->InView());
}

// Sorting and the filter act on the rows: the selection and the current row
// follow their entry, a hidden row leaves the view (and the selection), and
// the commands on all rows still see it.
TEST(QtServerViewsTest, SortAndFilterKeepTheSelectionOnItsEntry) {
    QtModel m;
    ServerList& list = ThreeServers(m);
    list.ShowAll();
    ServerItem* slow = list.Items()[2].get();
    m.tree.setCurrentIndex(m.model.IndexOf(*slow));
    m.view.Sort([](std::vector<ServerItem*>& entries) { std::reverse(entries.begin(), entries.end()); });
    EXPECT_EQ(m.Text(0, 0), "10.0.0.3:27888");
    EXPECT_EQ(m.model.EntryAt(m.tree.currentIndex()), slow);
    EXPECT_TRUE(m.tree.selectionModel()->isRowSelected(0, QModelIndex()));

    m.view.SetFilter([](const ServerItem& s) { return s.Data().m_Stats.Max < 200; });
    ASSERT_EQ(m.model.rowCount(), 2);
    EXPECT_EQ(m.Text(0, 0), "10.0.0.2:27888");
    EXPECT_FALSE(m.tree.selectionModel()->hasSelection());
    EXPECT_EQ(m.view.Entries().size(), 3u);

    // An entry that changes is looked at again: in, then out, at its place in the order.
    slow->Edit([&](ServerData& d) { d.m_Stats.Max = 10; });
    m.view.Refilter(*slow);
    ASSERT_EQ(m.model.rowCount(), 3);
    EXPECT_EQ(m.Text(0, 0), "10.0.0.3:27888");
    list.Items()[0]->Edit([](ServerData& d) { d.m_Stats.Max = 900; });
    m.view.Refilter(*list.Items()[0]);
    ASSERT_EQ(m.model.rowCount(), 2);
    EXPECT_EQ(m.Text(1, 0), "10.0.0.2:27888");
    m.view.SetFilter({});
    EXPECT_EQ(m.model.rowCount(), 3);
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
        ASSERT_EQ(m.model.rowCount(), 1);
        EXPECT_EQ(m.Text(0, 0).toStdString(), "10.0.0." + std::to_string(i + 1) + ":");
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
    ASSERT_EQ(m.model.rowCount(), 1);
    EXPECT_EQ(m.Text(0, 0), "10.0.0.1:27888");

    IConfig::Instance().SetString("PingGreenMaxPing", "100");
    list.ShowAll();
    EXPECT_EQ(m.model.rowCount(), 3);
}

// Updates nest (a burst of answers may wrap a list being shown): the rows
// appended inside are told at the outermost end in one insertion, and the
// rows changed inside in one dataChanged.
TEST(QtServerViewsTest, NestedUpdatesEndOnlyAtTheOutermost) {
    QtModel m;
    ServerList& list = ThreeServers(m);
    list.ShowAll();
    ASSERT_EQ(m.model.rowCount(), 3);
    QSignalSpy changed(&m.model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&m.model, &QAbstractItemModel::rowsInserted);

    m.view.BeginUpdate();
    m.view.BeginUpdate();
    list.Items()[0]->SetChecked(true);
    list.Items()[2]->SetChecked(true);
    ServerItem* added = list.FindOrAddByRid(7, false);
    added->SetAddress("10.0.0.9", "27888");
    m.view.Append(*added);
    added->ShowValues();
    m.view.EndUpdate();
    EXPECT_EQ(m.model.rowCount(), 3) << "the new row waits for the outermost end";
    EXPECT_EQ(m.view.RowCount(), 4);
    EXPECT_EQ(changed.count(), 0);

    m.view.EndUpdate();
    ASSERT_EQ(m.model.rowCount(), 4);
    EXPECT_EQ(m.Text(3, 0), "10.0.0.9:27888");
    ASSERT_EQ(inserted.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 2);
    m.view.EndUpdate();  // one end too many changes nothing
    EXPECT_EQ(changed.count(), 1);
}

// The state dots differ by shape as well as by colour, and each has a light
// halo and a dark outline, so it reads on a light row and on a dark one.
TEST(QtServerViewsTest, StateDotsDifferByShapeAndReadOnLightAndDark) {
    auto alpha = [](int index) {
        const QImage image = StateIcon(index).pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
        QImage mask(image.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Shape: where the dot is drawn, and where it is light or dark within.
                mask.setPixel(x, y, qRgb(c.alpha() < 128 ? 0 : c.lightness() > 200 ? 255 : 128, 0, 0));
            }
        return mask;
    };
    const int states[] = {ServerRows::kIconNeutral, ServerRows::kIconGreen, ServerRows::kIconYellow, ServerRows::kIconRed};
    for (size_t i = 0; i < std::size(states); ++i)
        for (size_t j = i + 1; j < std::size(states); ++j)
            EXPECT_NE(alpha(states[i]), alpha(states[j])) << states[i] << " and " << states[j] << " differ by colour only";
    for (const int state : states) {
        const QImage image = StateIcon(state).pixmap(QSize(16, 16), 2.0).toImage();
        double onLight = 1.0, onDark = 1.0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.alpha() == 255) {
                    onLight = std::max(onLight, ContrastRatio(c, Qt::white));
                    onDark = std::max(onDark, ContrastRatio(c, QColor(0x2b, 0x2b, 0x2b)));
                }
        EXPECT_GE(onLight, 3.0) << state;
        EXPECT_GE(onDark, 3.0) << state;
    }
}
