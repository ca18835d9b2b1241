// The main window as the demo starts it, reporting what it shows. The demo
// launcher starts this in place of the program (same options, same
// application folder); it answers every modal window the start opens with
// Escape, waits until each row has shown a game server's answer, prints
// the rows, and closes the window the way the user does.
//
// Output lines (tab-separated):
//   modal  TITLE
//   list   NAME                       (the list selector's items)
//   row    ADDRESS NAME PLAYERS TYPE VERSION MIN MAX LOSS ICON
//                                     (ICON 14 green, 15 yellow, 16 red)
//   closed
#include "app/BrowserEngine.h"
#include "app/StartOptions.h"
#include "app/TfrmMain.h"
#include "util/PendingMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <map>

namespace {
constexpr int kIconRole = Qt::UserRole + 1;
constexpr int kWaitMs = 90000;  // a safety net only: the rows normally fill within seconds

std::string Cell(const QTreeWidgetItem* row, int column) {
    return row->text(column).toStdString();
}

std::string RowLine(const QTreeWidgetItem* row) {
    std::string line = "row";
    for (const int column : {0, 1, 2, 3, 4, 8, 9, 11})
        line += "\t" + Cell(row, column);
    return line + "\t" + std::to_string(row->data(0, kIconRole).toInt()) + "\n";
}
}  // namespace

int main(int argc, char* argv[]) {
    const StartOptions options = ReadStartOptions(std::vector<std::string>(argv + 1, argv + argc));
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    SetPendingMessagesHandler([] { QCoreApplication::processEvents(); });
    if (!options.sNewsPage.empty())
        TfrmMain::s_sNewsPage = options.sNewsPage;

    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->property("probeAnswered").toBool())
            return;
        modal->setProperty("probeAnswered", true);
        std::printf("modal\t%s\n", modal->windowTitle().toStdString().c_str());
        std::fflush(stdout);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(modal, &escape);
    });
    answerer.start(50);

    TfrmMain window;
    for (int i = 0; i < window.m_pcboLists->count(); ++i)
        std::printf("list\t%s\n", window.m_pcboLists->itemText(i).toStdString().c_str());
    if (options.bCheckAll)
        window.m_pmnuCheckAllClick();
    window.show();

    // Each row's first filled state is kept: a lossy server empties its row
    // again whenever a query goes unanswered.
    std::map<QString, std::string> seen;
    QTimer watch;
    int waited = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QTreeWidget* view = window.m_plvServers;
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = view->topLevelItem(i);
            if (!row->text(2).isEmpty() && !seen.count(row->text(0)))
                seen[row->text(0)] = RowLine(row);
        }
        waited += watch.interval();
        // One server of the demo never answers.
        const bool filled = view->topLevelItemCount() > 0 && int(seen.size()) >= view->topLevelItemCount() - 1;
        if (!filled && waited < kWaitMs)
            return;
        watch.stop();
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = view->topLevelItem(i);
            const auto it = seen.find(row->text(0));
            std::fputs(it != seen.end() ? it->second.c_str() : RowLine(row).c_str(), stdout);
        }
        std::fflush(stdout);
        window.close();
    });
    watch.start(100);
    app.exec();
    std::printf("closed\n");
    return 0;
}
