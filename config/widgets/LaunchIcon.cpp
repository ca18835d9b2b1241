#include "config/widgets/LaunchIcon.h"

#include "config/ExeIcon.h"
#include "platform/Process.h"
#include "util/StringUtils.h"
#include "util/widgets/QtText.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <string_view>
#include <vector>

namespace {
// A game pad, for a launch entry whose program brings no icon and a desktop
// without a theme.
QIcon DrawnGameIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x3A, 0x3F, 0x46), 1.5));
    p.setBrush(QColor(0x5A, 0x5F, 0x66));
    p.drawRoundedRect(QRectF(2.5, 9.5, 27, 15), 7, 7);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6.5, 17), QPointF(12.5, 17));
    p.drawLine(QPointF(9.5, 14), QPointF(9.5, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC9, 0x32, 0x2A));
    p.drawEllipse(QPointF(21, 15), 2, 2);
    p.setBrush(QColor(0x2E, 0xA0, 0x43));
    p.drawEllipse(QPointF(25, 19), 2, 2);
    p.end();
    return QIcon(pixmap);
}

QIcon ExecutableIcon(const std::string& file) {
    QFile exe(ToQString(file));
    if (!exe.open(QIODevice::ReadOnly) || exe.size() < 2)
        return QIcon();
    // Mapped, not read: a game's executable can be large, and the icon is
    // found by following offsets into it.
    const uchar* bytes = exe.map(0, exe.size());
    if (!bytes)
        return QIcon();
    const std::string ico = ExeIconFile(std::string_view(reinterpret_cast<const char*>(bytes), size_t(exe.size())));
    exe.unmap(const_cast<uchar*>(bytes));
    if (ico.empty())
        return QIcon();
    QByteArray data = QByteArray::fromStdString(ico);
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    // The reader's own count bounds the loop: past the last image it starts over.
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
        if (const QImage image = reader.read(); !image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

bool IsFile(const std::string& path) {
    return !path.empty() && QFileInfo(ToQString(path)).isFile();
}
}  // namespace

std::string LaunchIconFile(const std::string& path) {
    // The search ignores case, but the cut keeps the path's own letters: Linux
    // names are case-sensitive.
    const size_t exe = StringUtils::ToLower(path).rfind("exe");
    if (exe != std::string::npos) {
        const std::string program = path.substr(0, exe + 3);
        if (IsFile(program))
            return program;
    }
    if (IsFile(path))
        return path;
    const std::vector<std::string> words = SplitCommandLine(path);
    if (!words.empty() && IsFile(words.front()))
        return words.front();
    return std::string();
}

QIcon GenericGameIcon() {
    const QIcon theme = QIcon::fromTheme("applications-games");
    return theme.isNull() ? DrawnGameIcon() : theme;
}

QIcon LaunchProgramIcon(const std::string& path) {
    const std::string file = LaunchIconFile(path);
    const QIcon icon = file.empty() ? QIcon() : ExecutableIcon(file);
    return icon.isNull() ? GenericGameIcon() : icon;
}
