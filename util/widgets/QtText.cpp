#include "util/widgets/QtText.h"

#include "util/StringUtils.h"

QString ToQString(const std::string& text) {
    if (StringUtils::IsUtf8(text))
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::string FromQString(const QString& text) {
    return text.toStdString();
}
