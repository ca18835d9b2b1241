/*
 * Picks the file that stands for a launch entry's program and asks the desktop's file icon
 * provider for its icon, falling back to the theme's generic executable icon, or the style's file
 * icon when the theme has none.
 */
#include "config/LaunchIcon.h"

#include "util/QtText.h"
#include "util/StringUtils.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QProcess>
#include <QStyle>

namespace {
bool IsFile(const std::string& path) {
    return !path.empty() && QFileInfo(ToQString(path)).isFile();
}
}  // namespace

std::string LaunchIconFile(const std::string& path) {
    // The search ignores case, but the cut keeps the path's own letters: Linux
    // names are case-sensitive.
    const size_t exe = StringUtils::ToLower(path).rfind("exe");
    if (exe != std::string::npos) {
        // "C:/Games/Game.EXE -window" cuts to "C:/Games/Game.EXE"; a cut ending at a folder such
        // as "/home/exe" is no file and falls through.
        const std::string program = path.substr(0, exe + 3);
        if (IsFile(program))
            return program;
    }
    if (IsFile(path))
        return path;
    // Quoting is honoured, so "\"/opt/my game/run\" -x" yields "/opt/my game/run".
    const QStringList words = QProcess::splitCommand(ToQString(path));
    if (!words.isEmpty() && IsFile(FromQString(words.first())))
        return FromQString(words.first());
    return std::string();
}

QIcon LaunchProgramIcon(const std::string& path) {
    const QIcon generic = QIcon::fromTheme("application-x-executable",
                                           QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    const std::string file = LaunchIconFile(path);
    if (file.empty())
        return generic;
    const QIcon icon = QFileIconProvider().icon(QFileInfo(ToQString(file)));
    return icon.isNull() ? generic : icon;
}
