// A stand-in for the program entry, for the two-process single-instance tests.
//
//   SingleInstanceProbe TITLE [minimized|maximized-minimized] [LIFETIME_S]
//
// The first process becomes the instance, prints "primary pid=N", shows a window
// in the asked state behind a second window that holds the focus, and prints
// "state=S active=A" each time its window's state or activation changes (S is
// normal, minimized, maximized or maximized+minimized) and "ready" after the
// first. It ends by itself after LIFETIME_S seconds (default 20). A later
// process asks it to restore, prints "second restored=R windows=N" and ends 0.
#include "app/SingleInstance.h"

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {
QString StateText(Qt::WindowStates state) {
    const bool minimized = state & Qt::WindowMinimized;
    if (state & Qt::WindowMaximized)
        return minimized ? "maximized+minimized" : "maximized";
    return minimized ? "minimized" : "normal";
}
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: SingleInstanceProbe TITLE [minimized|maximized-minimized] [LIFETIME_S]\n");
        return 2;
    }
    const QString start = args.size() > 2 ? args[2] : QString("minimized");
    const int lifetimeS = args.size() > 3 ? args[3].toInt() : 20;

    SingleInstance instance(args[1]);
    if (!instance.TryBecomePrimary()) {
        const bool restored = instance.RestorePrimary();
        std::printf("second restored=%d windows=%d\n", restored ? 1 : 0,
                    static_cast<int>(QApplication::topLevelWidgets().size()));
        return 0;
    }
    std::printf("primary pid=%d\n", static_cast<int>(::getpid()));
    std::fflush(stdout);

    QWidget window;
    window.setWindowTitle(args[1]);
    window.resize(320, 200);
    window.setWindowState(start == "maximized-minimized" ? Qt::WindowMaximized | Qt::WindowMinimized
                                                         : Qt::WindowMinimized);
    window.show();
    instance.SetWindow(&window);

    // Another window of ours in front, as if the user had moved on.
    QWidget other;
    other.setWindowTitle("other");
    other.resize(100, 100);
    other.show();
    other.activateWindow();

    QString last;
    bool announced = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString now = QString("state=%1 active=%2")
                                .arg(StateText(window.windowState()))
                                .arg(window.isActiveWindow() ? 1 : 0);
        if (now != last) {
            last = now;
            std::printf("%s\n", qPrintable(now));
        }
        if (!announced && !window.isActiveWindow()) {
            announced = true;
            std::printf("ready\n");
        }
        std::fflush(stdout);
    });
    watch.start(20);
    QTimer::singleShot(lifetimeS * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
