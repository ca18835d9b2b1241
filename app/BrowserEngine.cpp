#include "app/BrowserEngine.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>

void PrepareBrowserEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fprintf(stderr,
                     "Kordax Rarizu runs as root: the browser's sandbox is off "
                     "(QTWEBENGINE_DISABLE_SANDBOX=1).\n");
    }
}
