/*
 * Converts between the model's 8-bit strings and QString, and turns a peer's text into one display
 * line or a file name.
 */
#include "util/widgets/QtText.h"

#include "util/StringUtils.h"

QString ToQString(const std::string& text) {
    if (StringUtils::IsUtf8(text))
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    // Invalid UTF-8 maps byte for byte, so no byte is replaced.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::string FromQString(const QString& text) {
    // Always UTF-8 out, so a Latin-1 text read in returns re-encoded.
    return text.toStdString();
}

namespace {
bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F ||
           c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}
}  // namespace

QString WithoutControls(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!IsControl(c.unicode()))
            kept += c;
    return kept;
}

QString FileNameOf(const QString& text) {
    constexpr qsizetype kMostCharacters = 100;
    QString name = WithoutControls(text);
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    qsizetype first = 0;
    while (first < name.size() && (name[first] == QLatin1Char('.') || name[first].isSpace()))
        ++first;
    name.remove(0, first);
    if (name.size() > kMostCharacters)
        name.truncate(name[kMostCharacters - 1].isHighSurrogate() ? kMostCharacters - 1 : kMostCharacters);
    // Trailing blanks go after the cut, so blanks freed by truncation also go.
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    return name;
}
