/*
 * Loads the engine's library lazily on the first Make and keeps the outcome in one function-static
 * State for the run. Load checks for the engine's helper program first, so the library is only
 * loaded when the engine could start. Make hands each request to the resolved factory, or returns
 * null when there is none. UseLibrary puts a fresh State in place, so the next Make tries again
 * with the new path.
 */
#include "browser/widgets/WebPaneLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>

namespace WebPaneLibrary {

namespace {
constexpr const char* kLibraryFile = "kordax-web.so";
constexpr const char* kHelperFile = "QtWebEngineProcess";

struct State {
    QString path;
    bool tried = false;
    MakeWebPaneFunction make = nullptr;
    QString missing;
};

State& Loaded() {
    static State state;
    return state;
}

// Where the engine takes its helper program from: the environment's path
// alone when one is set, else Qt's folder of helper programs, else the
// program's own folder. Empty when there is one.
QString MissingHelper() {
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!fromEnvironment.isEmpty())
        candidates << fromEnvironment;
    else
        candidates << QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/" + kHelperFile
                   << QCoreApplication::applicationDirPath() + "/" + kHelperFile;
    // Any one executable candidate is enough. When the environment variable is set to a file that
    // cannot run, the message names that path alone, because the other folders are never looked
    // at.
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isExecutable())
            return {};
    return candidates.join(QLatin1String(", "));
}

void Load(State& state) {
    state.tried = true;
    if (state.path.isEmpty())
        state.path = DefaultPath();
    const QString helper = MissingHelper();
    if (!helper.isEmpty()) {
        state.missing = QCoreApplication::translate(
                            "WebPaneLibrary",
                            "The lobby cannot be shown: the browser's helper program is missing (%1). The server "
                            "list works without it; installing the program again brings the lobby back.")
                            .arg(helper);
    } else {
        QLibrary library(state.path);
        // The QLibrary object ends with this block; the hint keeps the library from being
        // unloaded, so the resolved factory stays callable for the run.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (library.load())
            state.make = reinterpret_cast<MakeWebPaneFunction>(library.resolve(kMakeWebPaneSymbol));
        // Null here covers both a failed load and a missing symbol, and errorString describes
        // whichever happened.
        if (!state.make)
            state.missing =
                QCoreApplication::translate("WebPaneLibrary",
                                            "The lobby cannot be shown: the browser's library is missing or "
                                            "damaged (%1). The server list works without it; installing the "
                                            "program again brings the lobby back.")
                    .arg(library.errorString());
    }
    if (!state.missing.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(state.missing));
}
}  // namespace

std::unique_ptr<WebPane> Make(QWidget* parent, WebPane::Kind kind, const WebPane::Events& events) {
    State& state = Loaded();
    // tried is set even when loading fails, so a failure is not retried and standard error is told
    // once.
    if (!state.tried)
        Load(state);
    if (!state.make)
        return nullptr;
    return std::unique_ptr<WebPane>(state.make(parent, kind, events));
}

QString Missing() {
    return Loaded().missing;
}

QString DefaultPath() {
    return QCoreApplication::applicationDirPath() + "/" + kLibraryFile;
}

void UseLibrary(const QString& path) {
    State fresh;
    fresh.path = path;
    // Replacing the whole State clears tried, make and missing together.
    Loaded() = fresh;
}

}  // namespace WebPaneLibrary
