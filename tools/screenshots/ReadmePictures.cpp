// Takes the README's pictures of the program's own windows on the demo
// world: the main window with live rows, the trace window and the options
// dialog; with --dark, the main window alone under a dark desktop palette.
// make_readme_pictures.sh starts it through the demo launcher, in place of
// the program, on a virtual display:
//   readme_pictures [--dark] --check-all --news-page URL OUTPUT_FOLDER
#include "app/BrowserEngine.h"
#include "config/IConfig.h"
#include "config/widgets/TfrmConfig.h"
#include "icmp/widgets/TfrmTrace.h"
#include "tools/demo/DemoWindow.h"
#include "tools/screenshots/DarkPalette.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTreeWidget>
#include <QWebEngineView>

#include <QStyleFactory>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int kRowsMs = 60000;
// After every row has answered once: a few refresh passes more, so slow
// and lossy servers show what they do.
constexpr int kSettleMs = 5000;

// Lets the event loop run until the condition holds or maxMs have passed.
bool RunUntil(const std::function<bool()>& condition, int maxMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < maxMs)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

void Pause(int ms) {
    RunUntil([] { return false; }, ms);
}

// What the display shows of the window, the browser's drawing included.
bool Save(QWidget* window, const QString& path) {
    window->raise();
    Pause(300);
    const QPixmap picture = window->screen()->grabWindow(window->winId());
    const bool saved = !picture.isNull() && picture.save(path, "PNG");
    std::fprintf(stderr, "%s %s (%dx%d)\n", saved ? "wrote" : "could not write", qPrintable(path), picture.width(),
                 picture.height());
    return saved;
}
}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const StartOptions options = ReadStartOptions(args);
    if (args.empty() || args.back().rfind("-", 0) == 0) {
        std::fprintf(stderr, "Usage: readme_pictures [--check-all] [--news-page URL] OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromStdString(args.back());
    QDir().mkpath(folder);

    const bool dark = std::find(args.begin(), args.end(), "--dark") != args.end();
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkDesktopPalette());
    }
    const auto window = OpenDemoWindow(options, [](const QString& title) {
        std::fprintf(stderr, "answered \"%s\" with Escape\n", qPrintable(title));
    });
    int failures = 0;
    WhenRowsAnswered(*window, kRowsMs, [&](const std::vector<QStringList>&) {
        Pause(kSettleMs);
        RunUntil([&] { return window->www->title().contains("lobby"); }, 20000);
        // A selected server, as when the user works with it: its commands are on.
        window->m_plvServers->setCurrentItem(window->m_plvServers->topLevelItem(0));
        Pause(1000);
        if (dark) {
            failures += !Save(window.get(), folder + "/main-window-dark.png");
            window->close();
            return;
        }
        failures += !Save(window.get(), folder + "/main-window.png");

        // The route to the first server of the list.
        const QString first = window->m_plvServers->topLevelItem(0)->text(0);
        TfrmTrace trace(window.get(), first.section(':', 0, 0).toStdString());
        trace.show();
        RunUntil([&] { return !trace.m_bRunning && trace.m_plvTrace->topLevelItemCount() > 0; }, 30000);
        Pause(500);
        failures += !Save(&trace, folder + "/trace-window.png");
        trace.close();

        TfrmConfig settings(window.get(), IConfig::Instance());
        settings.show();
        failures += !Save(&settings, folder + "/options-dialog.png");
        settings.close();

        window->close();
    });
    app.exec();
    return failures == 0 ? 0 : 1;
}
