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
#include "tools/demo/DemoWindow.h"

#include <QApplication>
#include <QComboBox>

#include <cstdio>

namespace {
constexpr int kWaitMs = 90000;  // a safety net only: the rows normally fill within seconds
constexpr int kColumns[] = {0, 1, 2, 3, 4, 8, 9, 11};
}  // namespace

int main(int argc, char* argv[]) {
    const StartOptions options = ReadStartOptions(std::vector<std::string>(argv + 1, argv + argc));
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    const auto window = OpenDemoWindow(options, [](const QString& title) {
        std::printf("modal\t%s\n", title.toStdString().c_str());
        std::fflush(stdout);
    });
    for (int i = 0; i < window->m_pcboLists->count(); ++i)
        std::printf("list\t%s\n", window->m_pcboLists->itemText(i).toStdString().c_str());

    WhenRowsAnswered(*window, kWaitMs, [&window](const std::vector<QStringList>& rows) {
        for (const QStringList& cells : rows) {
            std::string line = "row";
            for (const int column : kColumns)
                line += "\t" + cells[column].toStdString();
            std::printf("%s\t%s\n", line.c_str(), cells.back().toStdString().c_str());
        }
        std::fflush(stdout);
        window->close();
    });
    app.exec();
    std::printf("closed\n");
    return 0;
}
