// Takes the README's pictures of the program's own windows on the demo
// world: the main window with live rows, the trace window, the options
// dialog, the History column and a server's chart; with --dark, the main
// window alone under a dark desktop palette. The history's clock runs eight
// times faster than the wall's meanwhile, so that a minute and a half of the
// demo's real answers fill the column's ten minutes.
// make_readme_pictures.sh starts it through the demo launcher, in place of
// the program, on a virtual display:
//   readme_pictures [--dark | --dialogs] [--language de] --check-all --news-page URL OUTPUT_FOLDER
//   readme_pictures --page URL FILE
// With --language, the windows speak that shipped language and each picture's
// name ends in it ("main-window-de.png").
// With --dialogs (run under a window manager at 1.5x), each dialog and
// secondary window opened from the main window, as the screen shows it over
// the main window.
#include "app/BrowserEngine.h"
#include "app/Translations.h"
#include "config/IConfig.h"
#include "config/widgets/TfrmConfig.h"
#include "history/widgets/TfrmHistory.h"
#include "icmp/widgets/TfrmTrace.h"
#include "serverlists/ServerItem.h"
#include "serverlists/ServerList.h"
#include "serverlists/ServerLists.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "tests/app/WebPanes.h"
#include "tools/demo/DemoWindow.h"
#include "tools/screenshots/DarkPalette.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWebEngineView>

#include <QStyleFactory>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>
#include <utility>

namespace {
constexpr int kRowsMs = 60000;
// After every row has answered once: a few refresh passes more, so slow
// and lossy servers show what they do.
constexpr int kSettleMs = 5000;
constexpr int kHistorySpeed = 8;
constexpr int kHistoryMs = 10 * 60 * 1000 / kHistorySpeed;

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
    window->window()->raise();
    Pause(300);
    // A part of a window is drawn by itself (asking the display for it would make it a window of its own).
    const QPixmap picture = window->isWindow() ? window->screen()->grabWindow(window->winId()) : window->grab();
    const bool saved = !picture.isNull() && picture.save(path, "PNG");
    std::fprintf(stderr, "%s %s (%dx%d)\n", saved ? "wrote" : "could not write", qPrintable(path), picture.width(),
                 picture.height());
    return saved;
}
// What the screen shows of the main window and the window opened over it,
// frames included.
bool SaveOver(QWidget* main, QWidget* opened, const QString& path) {
    opened->raise();
    Pause(300);
    const QRect area = main->frameGeometry().united(opened->frameGeometry());
    const QPixmap picture = main->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const bool saved = !picture.isNull() && picture.save(path, "PNG");
    std::fprintf(stderr, "%s %s (%dx%d)\n", saved ? "wrote" : "could not write", qPrintable(path), picture.width(),
                 picture.height());
    return saved;
}

// Runs a command of the main window and photographs the window it opens
// (a modal dialog's loop included) once it has settled, then closes it.
bool ShootOpened(QWidget* main, QAction& command, int settleMs, const QString& path) {
    // The demo answers every modal window with Escape: not the one photographed here.
    struct Keep : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched))
                watched->setProperty("demoAnswered", true);
            return false;
        }
    } keep;
    qApp->installEventFilter(&keep);
    bool saved = false;
    bool done = false;
    QTimer::singleShot(0, main, [&] {
        QWidget* opened = nullptr;
        RunUntil(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w != main && w->isVisible() && w->isWindow() && qobject_cast<QDialog*>(w))
                        opened = w;
                return opened != nullptr;
            },
            5000);
        if (opened) {
            Pause(settleMs);
            saved = SaveOver(main, opened, path);
            if (auto* dialog = qobject_cast<QDialog*>(opened))
                dialog->reject();
            opened->close();
        }
        done = true;
    });
    command.trigger();
    RunUntil([&] { return done; }, 30000);
    qApp->removeEventFilter(&keep);
    return saved;
}
}  // namespace

namespace {
// readme_pictures --page URL FILE: a web page as a browser shows it (the
// exporter's figures in Prometheus' own graph), once it has loaded and drawn.
int SavePage(int argc, char* argv[], const QString& url, const QString& file) {
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(1100, 720);
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    view.load(QUrl(url));
    view.show();
    RunUntil([&] { return loaded; }, 30000);
    Pause(4000);  // the page's script draws its graph after the load
    return loaded && Save(&view, file) ? 0 : 1;
}
}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--page")
        return SavePage(argc, argv, QString::fromStdString(args[1]), QString::fromStdString(args[2]));
    const StartOptions options = ReadStartOptions(args);
    if (args.empty() || args.back().rfind("-", 0) == 0) {
        std::fprintf(stderr, "Usage: readme_pictures [--check-all] [--news-page URL] OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromStdString(args.back());
    QDir().mkpath(folder);

    const bool dark = std::find(args.begin(), args.end(), "--dark") != args.end();
    const bool dialogs = std::find(args.begin(), args.end(), "--dialogs") != args.end();
    const auto language = std::find(args.begin(), args.end(), "--language");
    const QString suffix = language != args.end() && language + 1 != args.end()
                               ? QStringLiteral("-") + QString::fromStdString(*(language + 1))
                               : QString();
    // Each picture in the folder, named for its language.
    auto picture = [&](const char* name) { return folder + '/' + QString::fromLatin1(name) + suffix + ".png"; };
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    if (!suffix.isEmpty() && !SpeakLanguage(suffix.mid(1))) {
        std::fprintf(stderr, "readme_pictures: the program does not speak %s\n", qPrintable(suffix.mid(1)));
        return 2;
    }
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkDesktopPalette());
    }
    const auto window = OpenDemoWindow(options, [](const QString& title) {
        std::fprintf(stderr, "answered \"%s\" with Escape\n", qPrintable(title));
    });
    QTreeView& rows = Find<QTreeView>(*window, "m_plvServers");
    auto* model = static_cast<ServerTableModel*>(rows.model());
    int failures = 0;
    QElapsedTimer historyClock;
    historyClock.start();
    const int64_t historyStart = window->Lists()->HistoryNowMs();
    if (!dark)
        window->Lists()->SetHistoryClock([&] { return historyStart + kHistorySpeed * historyClock.elapsed(); });
    WhenRowsAnswered(*window, kRowsMs, [&](const std::vector<QStringList>&) {
        Pause(kSettleMs);
        RunUntil([&] { return WebView(*window, "www").title().contains("lobby"); }, 20000);
        // A selected server, as when the user works with it: its commands are on.
        rows.setCurrentIndex(model->index(0, 0));
        Pause(1000);
        if (dark) {
            failures += !Save(window.get(), picture("main-window-dark"));
            window->close();
            return;
        }
        if (dialogs) {
            const struct {
                const char* command;
                const char* picture;
                int settleMs;
            } opened[] = {
                {"m_ptbAbout", "about", 500},       {"m_ptbOptions", "options", 500},
                {"m_pmnuAdd", "add-server", 500},   {"m_pmnuTellMeWhen", "tell-me-when", 500},
                {"m_pmnuHistory", "history", 1500}, {"m_pmnuTrace", "trace", 4000},
            };
            for (const auto& o : opened) {
                rows.setFocus();
                rows.setCurrentIndex(model->index(0, 0));
                failures += !ShootOpened(window.get(), Find<QAction>(*window, o.command), o.settleMs,
                                         picture((std::string("over-main-") + o.picture).c_str()));
            }
            window->close();
            return;
        }
        failures += !Save(window.get(), picture("main-window"));

        // The route to the first server of the list.
        const QString first = model->index(0, 0).data().toString();
        TfrmTrace trace(window.get(), first.section(':', 0, 0).toStdString());
        trace.show();
        RunUntil([&] { return !trace.Running() && Child<QTreeWidget>(trace, "m_plvTrace")->topLevelItemCount() > 0; },
                 30000);
        Pause(500);
        failures += !Save(&trace, picture("trace-window"));
        trace.close();

        TfrmConfig settings(window.get(), IConfig::Instance());
        settings.show();
        failures += !Save(&settings, picture("options-dialog"));
        settings.close();

        // Ten minutes of history in every row: the column, and the chart of
        // a server that answers slowly and loses some.
        RunUntil([&] { return historyClock.elapsed() >= kHistoryMs; }, kHistoryMs);
        rows.scrollTo(model->index(0, 0));
        rows.horizontalScrollBar()->setValue(rows.horizontalScrollBar()->maximum());
        Pause(2500);
        failures += !Save(&rows, picture("history-column"));
        const ServerItem* lossy = nullptr;
        std::tuple<bool, int, int32_t> best(false, -1, -1);
        for (int i = 0; i < model->rowCount(); ++i) {
            const ServerItem* server = model->EntryAt(model->index(i, 0));
            const HistoryRing* ring =
                server ? window->Lists()->History().Find(server->ListName(), server->GetAddress()) : nullptr;
            if (!ring)
                continue;
            int lost = 0, answered = 0;
            int32_t slowest = 0;
            for (const HistorySample& s : ring->Since(0)) {
                lost += s.Lost();
                answered += s.queryMs >= 0;
                slowest = std::max(slowest, s.ResponseMs());
            }
            const std::tuple<bool, int, int32_t> score(slowest >= 20, answered > lost ? lost : -1, slowest);
            if (answered > 0 && score > best) {
                best = score;
                lossy = server;
            }
        }
        if (lossy) {
            rows.setCurrentIndex(model->IndexOf(*lossy));
            Find<QAction>(*window, "m_pmnuHistory").trigger();
            Pause(1500);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* chart = qobject_cast<TfrmHistory*>(w); chart && chart->isVisible()) {
                    chart->resize(760, 440);
                    Pause(500);
                    failures += !Save(chart, picture("history-chart"));
                    chart->close();
                }
        } else {
            ++failures;
        }

        window->close();
    });
    app.exec();
    return failures == 0 ? 0 : 1;
}
