#include "app/BrowserEngine.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>

void PrepareBrowserEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The pages' own content (headings, links, tables) for a screen reader:
    // the engine keeps it from the accessibility bus on Linux unless this is
    // set before it starts, and then exposes it only while Qt's accessibility
    // is on (a screen reader is present), costing nothing otherwise.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fprintf(stderr,
                     "Kordax Rarizu runs as root: the browser's sandbox is off "
                     "(QTWEBENGINE_DISABLE_SANDBOX=1).\n");
    }
}
