// The main window as the demo starts it, reporting what it shows. The demo
// launcher starts this in place of the program (same options, same
// application folder); it answers every modal window the start opens with
// Escape, waits until each row has shown a game server's answer, prints
// the rows, follows the lobby's join link of a server the lists do not
// hold, prints its new row once it has answered, and closes the window the
// way the user does.
//
// Output lines (tab-separated):
//   modal  TITLE
//   list   NAME                       (the list selector's items)
//   row    ADDRESS NAME PLAYERS TYPE VERSION MIN MAX LOSS ICON
//                                     (ICON 14 green, 15 yellow, 16 red)
//   joined ADDRESS NAME PLAYERS TYPE VERSION MIN MAX LOSS ICON
//   closed
#include "app/BrowserEngine.h"
#include "../app/WebPanes.h"
#include "tools/demo/DemoWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QTreeView>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
constexpr int kWaitMs = 90000;  // safety nets only: the rows normally fill within seconds
constexpr int kColumns[] = {0, 1, 2, 3, 4, 8, 9, 11};
constexpr char kLobbyOnly[] = "Copper Mine";  // in the demo's lobby, in neither list

void Print(const char* kind, const QStringList& cells) {
    std::string line = kind;
    for (const int column : kColumns) {
        line += '\t';
        line += cells[column].toStdString();
    }
    std::printf("%s\t%s\n", line.c_str(), cells.back().toStdString().c_str());
    std::fflush(stdout);
}

// Calls `then` once the condition holds, or after maxMs.
void When(QObject* owner, std::function<bool()> condition, std::function<void()> then, int maxMs = kWaitMs) {
    auto* poll = new QTimer(owner);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, maxMs, condition, then] {
        *waited += poll->interval();
        if (!condition() && *waited < maxMs)
            return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start(100);
}

// The row whose game name is `name`, -1 when there is none.
int RowNamed(const QAbstractItemModel& rows, const QString& name) {
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.index(i, 1).data().toString() == name)
            return i;
    return -1;
}
}  // namespace

int main(int argc, char* argv[]) {
    const StartOptions options = ReadStartOptions(std::vector<std::string>(argv + 1, argv + argc));
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    const auto window = OpenDemoWindow(options, [](const QString& title) {
        std::printf("modal\t%s\n", title.toStdString().c_str());
        std::fflush(stdout);
    });
    const QComboBox& lists = Find<QComboBox>(*window, "m_pcboLists");
    for (int i = 0; i < lists.count(); ++i)
        std::printf("list\t%s\n", lists.itemText(i).toStdString().c_str());

    TfrmMain* main = window.get();
    WhenRowsAnswered(*main, kWaitMs, [main](const std::vector<QStringList>& rows) {
        for (const QStringList& cells : rows)
            Print("row", cells);
        // A click on the lobby's join link, once the lobby is there.
        When(
            main, [main] { return WebView(*main, "www").title().contains("lobby"); },
            [main] {
                WebView(*main, "www")
                    .page()
                    ->runJavaScript(
                        QStringLiteral(
                            "for (const a of document.querySelectorAll('a')) if (a.textContent === '%1') a.click();")
                            .arg(kLobbyOnly));
                When(
                    main,
                    [main] {
                        const QAbstractItemModel& rows = *Find<QTreeView>(*main, "m_plvServers").model();
                        const int row = RowNamed(rows, kLobbyOnly);
                        return row >= 0 && !rows.index(row, 2).data().toString().isEmpty();
                    },
                    [main] {
                        const QAbstractItemModel& rows = *Find<QTreeView>(*main, "m_plvServers").model();
                        if (const int row = RowNamed(rows, kLobbyOnly); row >= 0)
                            Print("joined", RowCells(rows, row));
                        main->close();
                    });
            });
    });
    app.exec();
    std::printf("closed\n");
    return 0;
}
