// The server commands built without the main window: a bare window with the
// rows' view, the list selector and the two sets of buttons, over lists whose
// game query talks to the simulator on loopback.
#include "TempAppDir.h"
#include "app/ServerCommands.h"
#include "config/IConfig.h"
#include "query/ChildProcess.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"
#include "serverlists/ServerRows.h"
#include "serverlists/widgets/QtServerViews.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "util/widgets/QtPoster.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {
// The commands and everything they work on, as the window would give them.
struct Bench {
    Bench() {
        dir.Write("KordaxVuraza.cfg", IConfig::Serialize({{"DefaultPort", "0"}}));
        model.AttachView(view);
        for (ServerCommands::Buttons* set : {&bar, &menu})
            for (QAction** one : {&set->ping, &set->vexaPing, &set->remove, &set->copyIP, &set->copyVexaIP, &set->trace,
                                  &set->pingAll, &set->vexaPingAll, &set->removeAll, &set->checkAll, &set->uncheckAll,
                                  &set->add})
                *one = new QAction(&window);
        ServerCommands::Host host;
        host.lists = [this] { return lists.get(); };
        host.shownOrDefaultList = [this] { return lists->GetCurrentList(); };
        host.changed = [this] { ++changes; };
        host.added = [] {};
        commands = std::make_unique<ServerCommands>(
            ServerCommands::Controls{&window, view, &model, combo, bar, menu}, std::move(host));
        // The one signal of the rows the window wires itself.
        QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, commands.get(),
                         &ServerCommands::m_plvServersSelectItem);
        ServerLists::Hooks settings;
        settings.thresholds = [] { return PingThresholds{100, 10, 200, 30}; };
        settings.ping = [] { return PingSettings{1, 32, 500}; };
        lists = std::make_unique<ServerLists>(&selector, &rows, QtPoster(), ServerLists::Engines::QueryOnly, 0,
                                              std::move(settings));
    }
    // A shown list of servers at these ports of loopback.
    void ShowList(const std::vector<uint16_t>& ports) {
        ServerList* list = lists->AddList("Main");
        for (size_t i = 0; i < ports.size(); ++i)
            list->FindOrAddByRid(int32_t(i) + 1, false)->SetAddress("127.0.0.1", std::to_string(ports[i]));
        lists->ShowCurrentList();
        commands->UpdateServerButtons();
    }
    bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    QAction& Bar(QAction* ServerCommands::Buttons::*button) { return *(bar.*button); }

    TempAppDir dir;
    QWidget window;
    QTreeView* view = new QTreeView(&window);
    QComboBox* combo = new QComboBox(&window);
    ComboBoxListSelector selector{combo};
    ServerRows rows;
    ServerTableModel model{rows};
    ServerCommands::Buttons bar{}, menu{};
    int changes = 0;
    std::unique_ptr<ServerCommands> commands;
    std::unique_ptr<ServerLists> lists;
};
}  // namespace

TEST(ServerCommandsTest, TheRuleFollowsTheRowsAndTheSelection) {
    Bench b;
    using B = ServerCommands::Buttons;
    b.commands->UpdateServerButtons();
    EXPECT_FALSE(b.Bar(&B::vexaPingAll).isEnabled()) << "no rows";
    EXPECT_TRUE(b.Bar(&B::add).isEnabled());
    b.ShowList({9, 10});
    EXPECT_TRUE(b.Bar(&B::vexaPingAll).isEnabled());
    EXPECT_FALSE(b.Bar(&B::remove).isEnabled()) << "nothing selected";
    b.view->setCurrentIndex(b.model.index(1, 0));
    EXPECT_TRUE(b.Bar(&B::remove).isEnabled());

    // Delete on the rows removes the selected server.
    b.view->setFocus();
    QTest::keyClick(b.view, Qt::Key_Delete);
    ASSERT_EQ(b.model.rowCount(), 1);
    EXPECT_EQ(b.model.index(0, 0).data().toString(), "127.0.0.1:9");
    EXPECT_EQ(b.changes, 1);
}

// Vexa Ping All: the engine sends from its own thread; every row gets its
// answer, the pass gives its guards back at its end, and the lists are unsaved.
TEST(ServerCommandsTest, VexaPingAllAnswersEveryRowAndEndsItsPass) {
    std::vector<std::string> options;
    for (int i = 0; i < 300; ++i)
        options.insert(options.end(), {"--port", "0"});
    VexaSimulator sim(options);
    Bench b;
    b.ShowList(sim.Ports());
    using B = ServerCommands::Buttons;
    QAction& vexaPingAll = b.Bar(&B::vexaPingAll);
    vexaPingAll.trigger();
    EXPECT_FALSE(vexaPingAll.isEnabled());
    EXPECT_FALSE(b.Bar(&B::removeAll).isEnabled());
    EXPECT_FALSE(b.combo->isEnabled());
    const auto answered = [&] {
        for (int row = 0; row < b.model.rowCount(); ++row)
            if (b.model.index(row, 2).data().toString().isEmpty())
                return false;
        return true;
    };
    ASSERT_TRUE(b.WaitFor([&] { return vexaPingAll.isEnabled() && answered(); }));
    for (int row = 0; row < b.model.rowCount(); ++row) {
        const QString port = b.model.index(row, 0).data().toString().section(':', 1);
        ASSERT_EQ(b.model.index(row, 1).data().toString(), "Sim " + port) << row;
        ASSERT_EQ(b.model.index(row, 11).data().toString(), "0%") << row;
    }
    EXPECT_TRUE(b.Bar(&B::removeAll).isEnabled());
    EXPECT_TRUE(b.combo->isEnabled());
    EXPECT_GE(b.changes, 1);
}
