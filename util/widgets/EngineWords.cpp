/*
 * Translates engine messages by matching them against a fixed list of English sources. Each source
 * is turned once into an anchored pattern: every %n becomes a lazy capture, the rest is escaped,
 * and the marker number of each capture is recorded. Said finds the first source that matches the
 * whole text, fetches its translation and rebuilds it marker by marker from the captures, saying a
 * captured text again when it is a known message itself. InPlayersLanguage tries the message
 * whole, then line by line.
 */
#include "util/widgets/EngineWords.h"

#include "util/widgets/QtText.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <vector>

namespace {
// What the engines tell a player, as they word it (spelling slips included:
// the patterns must match the engines' texts exactly).
const char* const kMessages[] = {
    // Files and settings
    QT_TRANSLATE_NOOP("EngineWords", "Could not open file: %1"),
    QT_TRANSLATE_NOOP("EngineWords", "Could not write file: %1"),
    QT_TRANSLATE_NOOP("EngineWords", "Invalid string in script file !"),
    QT_TRANSLATE_NOOP("EngineWords", "Invalid string in config file !"),
    QT_TRANSLATE_NOOP("EngineWords", "Invalid config value: %1"),
    QT_TRANSLATE_NOOP("EngineWords", "'%1' is not a valid integer value"),
    QT_TRANSLATE_NOOP("EngineWords", "Windows programs are started with \"%1\", which was not found !"),
    QT_TRANSLATE_NOOP("EngineWords", "Kordax Folder does not exist !"),
    QT_TRANSLATE_NOOP("EngineWords", "Path:%1"),
    QT_TRANSLATE_NOOP("EngineWords", "The number of pings must be at most %1 !"),
    QT_TRANSLATE_NOOP("EngineWords", "The time-out must be at least 1 ms !"),
    QT_TRANSLATE_NOOP("EngineWords", "Invalid IPv4 address: %1 !"),
    // The lobby's join links
    QT_TRANSLATE_NOOP("EngineWords", "Unable to extract RID !"),
    QT_TRANSLATE_NOOP("EngineWords", "The lobby page holds no link to room %1 !"),
    QT_TRANSLATE_NOOP("EngineWords", "The link to room %1 on the lobby page is not closed !"),
    // Updates
    QT_TRANSLATE_NOOP("EngineWords", "Failed when checking for updates !"),
    QT_TRANSLATE_NOOP("EngineWords", "Failed when downloading updates !"),
    QT_TRANSLATE_NOOP("EngineWords", "Unahandled exception when checking for updates !"),
    QT_TRANSLATE_NOOP("EngineWords", "Error: %1"),
    QT_TRANSLATE_NOOP("EngineWords", "Update server could be down, please try again later !"),
    QT_TRANSLATE_NOOP("EngineWords", "Update will abort !"),
    QT_TRANSLATE_NOOP("EngineWords", "The update site did not answer within %1 s."),
    QT_TRANSLATE_NOOP("EngineWords", "The update site sent nothing for %1 s."),
    QT_TRANSLATE_NOOP("EngineWords",
                      "The update site's files cannot be verified: they come over plain http and no update key "
                      "is set !"),
    QT_TRANSLATE_NOOP("EngineWords", "Set the update key in Options or use an https update address."),
    QT_TRANSLATE_NOOP("EngineWords", "The update files do not agree: %1 names version %2, %3 offers %4 !"),
    QT_TRANSLATE_NOOP("EngineWords", "Unsafe file name in update file: %1 !"),
    QT_TRANSLATE_NOOP("EngineWords", "Unable to create directory tree for file path: %1"),
    QT_TRANSLATE_NOOP("EngineWords", "Response too large: more than %1 bytes"),
    QT_TRANSLATE_NOOP("EngineWords",
                      "The update key is not a minisign public key: give its base64 line or its .pub file !"),
    // The route trace
    QT_TRANSLATE_NOOP("EngineWords",
                      " Tracing route to %1 over a maximum of %2 hops, pinging each hop %3 times with %4 bytes "
                      "of data."),
    QT_TRANSLATE_NOOP("EngineWords", "   Cycle %1"),
    QT_TRANSLATE_NOOP("EngineWords", "Unable to resolve host: %1 !"),
    QT_TRANSLATE_NOOP("EngineWords", "<Not Resolved>"),
    QT_TRANSLATE_NOOP("EngineWords", "<Skipped>"),
    QT_TRANSLATE_NOOP("EngineWords", "Retrieving..."),
    QT_TRANSLATE_NOOP("EngineWords", "Trace Complete."),
    QT_TRANSLATE_NOOP("EngineWords", "Trace Cancelled."),
    QT_TRANSLATE_NOOP("EngineWords", "Trace Stopped in cycle %1."),
    // A server's history
    QT_TRANSLATE_NOOP("EngineWords", "no measurements"),
    QT_TRANSLATE_NOOP("EngineWords", "no answer, loss 100% (1 measurement)"),
    QT_TRANSLATE_NOOP("EngineWords", "no answer, loss 100% (%1 measurements)"),
    QT_TRANSLATE_NOOP("EngineWords", "min %1 ms, avg %2 ms, max %3 ms, loss %4%, jitter %5 ms (1 measurement)"),
    QT_TRANSLATE_NOOP("EngineWords", "min %1 ms, avg %2 ms, max %3 ms, loss %4%, jitter %5 ms (%6 measurements)"),
    // What a rule tells of a server
    QT_TRANSLATE_NOOP("EngineWords", "answers again"),
    QT_TRANSLATE_NOOP("EngineWords", "has a free slot"),
    QT_TRANSLATE_NOOP("EngineWords", "answers fast"),
    QT_TRANSLATE_NOOP("EngineWords", "reached %1 players"),
    QT_TRANSLATE_NOOP("EngineWords", "%1/%2 players"),
    QT_TRANSLATE_NOOP("EngineWords", "%1 ms, green up to %2 ms"),
};

// A place marker: %1 to %99.
const QRegularExpression& Marker() {
    // Only digits after '%' make a marker, so "100% (" and the '%' after %4 in "loss %4%" stay
    // literal; "%123" would be marker 12 followed by "3".
    static const QRegularExpression marker(QStringLiteral("%(\\d{1,2})"));
    return marker;
}

struct Known {
    const char* source;
    QRegularExpression pattern;
    // "%1 names version %2, %3 offers %4 !" gives {1, 2, 3, 4}; a translation may place them in
    // another order.
    std::vector<int> order;  // the marker's number of each captured text
};

const std::vector<Known>& KnownMessages() {
    // A function-local static, built once on first use.
    static const std::vector<Known> known = [] {
        std::vector<Known> list;
        for (const char* source : kMessages) {
            const QString text = QString::fromUtf8(source);
            QString pattern;
            std::vector<int> order;
            qsizetype from = 0;
            for (auto it = Marker().globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                // "Could not open file: %1" becomes "Could not open file: (.*?)", which, anchored
                // to the whole text, captures "a.txt" from "Could not open file: a.txt".
                pattern += QRegularExpression::escape(text.mid(from, m.capturedStart() - from)) + "(.*?)";
                order.push_back(m.captured(1).toInt());
                from = m.capturedEnd();
            }
            pattern += QRegularExpression::escape(text.mid(from));
            list.push_back({source,
                            QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                               QRegularExpression::DotMatchesEverythingOption),
                            std::move(order)});
        }
        return list;
    }();
    return known;
}

// The known message's translation with the texts it held put back in one
// pass (a name holding "%1" stays as it is); a null text when unknown.
QString Said(const QString& text) {
    for (const Known& k : KnownMessages()) {
        const QRegularExpressionMatch m = k.pattern.match(text);
        if (!m.hasMatch())
            continue;
        // Translated at each call, so the current translator applies; without a translation the
        // English source comes back.
        const QString translated = QCoreApplication::translate("EngineWords", k.source);
        QString said;
        qsizetype from = 0;
        for (auto it = Marker().globalMatch(translated); it.hasNext();) {
            const QRegularExpressionMatch at = it.next();
            said += translated.mid(from, at.capturedStart() - from);
            const int number = at.captured(1).toInt();
            // A marker in the translation that no capture fills stays as written, "%5" say.
            QString value = at.captured(0);
            for (size_t i = 0; i < k.order.size(); ++i)
                if (k.order[i] == number) {
                    // A message inside a message ("Error: %1") is said too.
                    value = m.captured(static_cast<int>(i) + 1);
                    // Only a capture shorter than the whole text is tried, so each level of
                    // recursion works on less text. "Error: Could not open file: a.txt" says its
                    // capture first, then puts it into the translated "Error: %1".
                    if (const QString inner = value.size() < text.size() ? Said(value) : QString(); !inner.isNull())
                        value = inner;
                }
            said += value;
            from = at.capturedEnd();
        }
        // The text after the last marker.
        return said + translated.mid(from);
    }
    // Null, not empty: callers test isNull to tell an unknown message from one said as an empty
    // text.
    return {};
}
}  // namespace

QString InPlayersLanguage(const std::string& message) {
    const QString text = ToQString(message);
    // Tried whole first, so a known message that spans several lines keeps its single translation.
    if (const QString whole = Said(text); !whole.isNull())
        return whole;
    // Line by line, each line break kept as it was.
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    QString said;
    qsizetype from = 0;
    auto sayLine = [&](const QString& line) {
        // An empty line is not looked up; an unknown line stays in English.
        const QString known = line.isEmpty() ? QString() : Said(line);
        said += known.isNull() ? line : known;
    };
    for (auto it = lineBreak.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sayLine(text.mid(from, m.capturedStart() - from));
        said += m.captured(0);
        from = m.capturedEnd();
    }
    // The part after the last break, empty when the text ends with one.
    sayLine(text.mid(from));
    return said;
}
