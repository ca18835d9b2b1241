// An empty Qt window of the main window's size that stays until it is closed:
// the floor of the window's start, for a watcher outside the process
// (bench/start_on_screen.sh). Built twice: as it is, and linked with the
// browser engine's libraries (KORDAX_LINK_ENGINE), which the dynamic loader
// then loads and initialises before main, as it did for the window when the
// engine was linked into it.
#include <QApplication>
#include <QMainWindow>

#ifdef KORDAX_LINK_ENGINE
#include <QWebEngineProfile>
#endif

int main(int argc, char** argv) {
#ifdef KORDAX_LINK_ENGINE
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A use of the engine that nothing calls, so the linker keeps its libraries.
    static QWebEngineProfile* (*volatile s_profile)() = &QWebEngineProfile::defaultProfile;
    (void)s_profile;
#endif
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1024, 750);
    window.setWindowTitle(QStringLiteral("Kordax Rarizu (an empty Qt window)"));
    window.show();
    return QApplication::exec();
}
