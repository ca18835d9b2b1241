// Writes the program's icon as PNG files for the desktop's icon theme:
// make_app_icons DIR writes DIR/NxN/apps/<id>.png for every size installed.
#include "app/AppIcon.h"

#include <QDir>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make_app_icons DIR\n");
        return 2;
    }
    for (const int size : kAppIconSizes) {
        const QString dir = QString("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        const QString file = dir + "/" + kAppId + ".png";
        if (!QDir().mkpath(dir) || !DrawAppIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "make_app_icons: cannot write %s\n", file.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
