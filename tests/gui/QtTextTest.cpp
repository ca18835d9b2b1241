// A peer's text shown in a title or a notification, and made a file's name:
// hostile names lose what could break the line, turn the text around or
// climb out of the folder, and keep everything else.
#include "util/widgets/QtText.h"

#include <gtest/gtest.h>

namespace {
QString U(const char16_t* text) {
    return QString::fromUtf16(text);
}
}  // namespace

TEST(QtTextTest, HostileNamesLoseTheirControlsAndNothingElse) {
    const struct {
        QString name, shown;
    } cases[] = {
        {U(u"Arena"),                              U(u"Arena")},
        {U(u"Ar\u00e9na \u6226\u5834 \U0001F3AE"), U(u"Ar\u00e9na \u6226\u5834 \U0001F3AE")},  // accents, CJK, a pair
        {U(u"Arena\r\nFake: admin says hi"),       U(u"ArenaFake: admin says hi")},
        {U(u"\tArena\x1b[31m\a\b\x7f"),            U(u"Arena[31m")},                           // C0 and DEL
        {U(u"Arena\u0085\u009b31m\u0080"),         U(u"Arena31m")},                            // C1
        {U(u"\u202egnp.exe\u202c Arena"),          U(u"gnp.exe Arena")},                       // override
        {U(u"\u202a\u202b\u202dArena\u202c"),      U(u"Arena")},                               // embeddings
        {U(u"\u2066\u2067\u2068Arena\u2069"),      U(u"Arena")},                               // isolates
        {U(u"\u200eArena\u200f\u061c"),            U(u"Arena")},                               // marks
        {U(u"Arena\u2028second line\u2029"),       U(u"Arenasecond line")},
        {U(u"Arena\u00a0\u200d\u00ad"),            U(u"Arena\u00a0\u200d\u00ad")},             // not controls
        {QString(),                                QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(WithoutControls(c.name), c.shown);
    }
}

TEST(QtTextTest, FileNamesStayInTheirFolder) {
    const struct {
        QString name, file;
    } cases[] = {
        {U(u"Arena 2026-12-14"),         U(u"Arena 2026-12-14")},
        {U(u"../../.bashrc"),            U(u"-..-.bashrc")},
        {U(u"..."),                      QString()},
        {U(u" . \t.hidden "),            U(u"hidden")},
        {U(u"a/b\\c"),                   U(u"a-b-c")},
        {U(u"\u202e.\u0001/etc"),        U(u"-etc")},
        {U(u"Arena\nEU\u0085"),          U(u"ArenaEU")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(FileNameOf(c.name), c.file);
    }

    // A name past 100 characters is cut there, never inside a surrogate pair.
    EXPECT_EQ(FileNameOf(QString(150, QLatin1Char('x'))), QString(100, QLatin1Char('x')));
    const QString pairs = QString(99, QLatin1Char('x')) + U(u"\U0001F3AE\U0001F3AE");
    EXPECT_EQ(FileNameOf(pairs), QString(99, QLatin1Char('x')));
    EXPECT_EQ(FileNameOf(QString(99, QLatin1Char('x')) + U(u" y")), QString(99, QLatin1Char('x')));
}
