// The window in the players' languages: every text it shows is in the
// translation sources, every source is translated with its place markers,
// its key letter and its shortcut kept, and the longer German words fit in
// the header, the list's bars, Options and every dialog.
#include "DesktopFitFixture.h"

#include "app/Translations.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "util/widgets/EngineWords.h"
#include "util/widgets/QtText.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QXmlStreamReader>

#include <optional>
#include <set>

namespace {
struct Message {
    QString context;
    QString source;
    QString translation;
    bool finished = false;
};

// The texts of a .ts element: its characters, with the control characters
// lupdate writes as <byte value="xd"/> put back; one text per plural form
// where it has them (<numerusform>).
QStringList ElementTexts(QXmlStreamReader& xml) {
    QStringList forms;
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"byte")
                text += QChar(xml.attributes().value(QStringLiteral("value")).mid(1).toUInt(nullptr, 16));
            else if (xml.name() == u"numerusform")
                text.clear();
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"numerusform")
                forms << text;
        }
    }
    return forms.isEmpty() ? QStringList{text} : forms;
}

// The messages of a translation source (a Qt Linguist .ts file), a message
// with plural forms once for each form.
std::vector<Message> ReadTranslations(const QString& language) {
    QFile file(QStringLiteral(KORDAX_SOURCE_DIR "/i18n/kordax_%1.ts").arg(language));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << FromQString(file.fileName());
    std::vector<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = ElementTexts(xml).join(QString());
        } else if (xml.name() == u"translation") {
            const bool finished = xml.attributes().value(QStringLiteral("type")).isEmpty();
            for (const QString& form : ElementTexts(xml))
                messages.push_back({context, source, form, finished});
        }
    }
    EXPECT_FALSE(xml.hasError()) << FromQString(xml.errorString()) << " at line " << xml.lineNumber();
    return messages;
}

// The place markers of a text (%1 ... %99, %n), in order of their numbers.
QStringList Markers(const QString& text) {
    QStringList markers;
    static const QRegularExpression marker(QStringLiteral("%(\\d{1,2}|n)"));
    for (auto it = marker.globalMatch(text); it.hasNext();)
        markers << it.next().captured(0);
    markers.sort();
    return markers;
}

// How many key letters a caption marks ("&Ok"; "&&" is an ampersand).
int KeyLetters(const QString& text) {
    return int(QString(text).remove(QStringLiteral("&&")).count(u'&'));
}

// A source as a pattern: its place markers stand for any text. None for a
// source that is hardly more than its markers ("%1 %2"), which would let
// any text through.
std::optional<QRegularExpression> Pattern(const QString& source) {
    static const QRegularExpression marker(QStringLiteral("%(\\d{1,2}|n)"));
    const QStringList words = source.split(marker);
    if (words.size() < 2 || words.join(QString()).count(QRegularExpression(QStringLiteral("[A-Za-z]"))) < 4)
        return std::nullopt;
    QStringList escaped;
    for (const QString& word : words)
        escaped << QRegularExpression::escape(word);
    return QRegularExpression(QRegularExpression::anchoredPattern(escaped.join(QStringLiteral(".*"))),
                              QRegularExpression::DotMatchesEverythingOption);
}

// A caption as a screen reader is told it: without its key letter, its
// blanks and its colon (" &Kordax Folder:" is "Kordax Folder").
// A menu's shortcut after a tab, the ellipsis that opens a window and a
// column's sort mark are not said either.
QString Spoken(const QString& text) {
    QString spoken = text.section(u'\t', 0, 0);
    spoken.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    spoken = spoken.simplified();
    static const QRegularExpression tail(QStringLiteral("(:|\\.\\.\\.|[<>])$"));
    while (tail.match(spoken).hasMatch())
        spoken.remove(tail);
    return spoken.trimmed();
}

// Every text a player sees or hears in a window, with where it is.
std::vector<std::pair<QString, std::string>> TextsOf(QWidget* window, const std::string& name) {
    std::vector<std::pair<QString, std::string>> texts;
    auto add = [&](const QString& text, const QObject* where, const char* what) {
        texts.emplace_back(
            text, name + " " + where->metaObject()->className() + " " + FromQString(where->objectName()) + " " + what);
    };
    add(window->windowTitle(), window, "title");
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // Qt's own parts (a tab bar's scroll buttons) speak through Qt's translations.
        if (w->objectName().startsWith(u"qt_") || w->objectName().startsWith(u"Scroll") ||
            qobject_cast<QDialogButtonBox*>(w->parentWidget()))
            continue;
        add(w->toolTip(), w, "tip");
        add(w->accessibleName(), w, "name");
        add(w->accessibleDescription(), w, "description");
        if (auto* label = qobject_cast<QLabel*>(w))
            add(label->text(), w, "text");
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button->text(), w, "text");
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(group->title(), w, "title");
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(edit->placeholderText(), w, "placeholder");
        else if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i), w, "tab");
        else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->objectName() != u"m_pcboLists")
            for (int i = 0; i < combo->count(); ++i)
                add(combo->itemText(i), w, "item");
        else if (auto* view = qobject_cast<QTreeView*>(w); view && view->model())
            for (int i = 0; i < view->model()->columnCount(); ++i)
                add(view->model()->headerData(i, Qt::Horizontal).toString(), w, "column");
    }
    for (QAction* action : window->findChildren<QAction*>()) {
        add(action->text(), action, "text");
        add(action->toolTip(), action, "tip");
    }
    return texts;
}

// Each window of the program in turn: the main window, its dialogs and the
// windows a row opens, shown over it.
class TranslatedWindowsTest : public DesktopFitTest {
protected:
    void EachWindow(const std::function<void(QWidget& window, const std::string& name)>& look) {
        WriteLists({{"Favourites", {{"10.0.0.1", "7777", "Arena", ""}}}});
        TfrmMain& main = Start();
        look(main, "main window");
        std::vector<DialogMaker> windows = Dialogs(m_descriptor, m_current, m_trust);
        for (DialogMaker& d : ServerWindows())
            windows.push_back(std::move(d));
        for (const DialogMaker& d : windows) {
            SCOPED_TRACE(d.name);
            std::unique_ptr<QWidget> dialog = d.make(&main);
            dialog->show();
            Settled(dialog.get());
            if (auto* options = qobject_cast<TfrmConfig*>(dialog.get())) {
                auto* pages = Child<QTabWidget>(*options, "m_ppgcOptions");
                for (int page = 0; page < pages->count(); ++page) {
                    pages->setCurrentIndex(page);
                    look(*options, "Options, " + FromQString(pages->tabText(page)));
                }
            } else {
                look(*dialog, d.name);
            }
            dialog->hide();
        }
        CloseAndDestroy();
    }
};
}  // namespace

// Every source is translated into each shipped language, with the same place
// markers, the same number of key letters and the same shortcut after a tab.
TEST(TranslationSourcesTest, EverySourceIsTranslatedWithItsMarkersKeysAndShortcuts) {
    for (const char* language : {"de", "fr"}) {
        SCOPED_TRACE(language);
        const std::vector<Message> messages = ReadTranslations(QString::fromLatin1(language));
        EXPECT_GT(messages.size(), 100u);
        for (const Message& m : messages) {
            const std::string where = FromQString(m.context + QStringLiteral(": ") + m.source);
            EXPECT_TRUE(m.finished && !m.translation.isEmpty()) << where << " is not translated";
            if (m.translation.isEmpty())
                continue;
            EXPECT_EQ(Markers(m.translation), Markers(m.source)) << where << " -> " << FromQString(m.translation);
            EXPECT_EQ(KeyLetters(m.translation), KeyLetters(m.source)) << where << " -> " << FromQString(m.translation);
            const qsizetype tab = m.source.indexOf(u'\t');
            if (tab >= 0) {
                EXPECT_TRUE(m.translation.endsWith(m.source.mid(tab)) && m.translation.count(u'\t') == 1)
                    << where << " -> " << FromQString(m.translation);
            }
            // A caption's blank before its text and colon after it stay (the panels' look).
            EXPECT_EQ(m.translation.startsWith(u' '), m.source.startsWith(u' ')) << where;
            EXPECT_EQ(m.translation.endsWith(u':'), m.source.endsWith(u':')) << where;
        }
    }
}

// What the windows show in English is what the translators were given: a
// text missing from the sources (a caption not passed through tr()) fails.
TEST_F(TranslatedWindowsTest, EveryShownTextIsInTheTranslationSources) {
    std::vector<QRegularExpression> sources;
    std::set<QString> exact;
    for (const Message& m : ReadTranslations(QStringLiteral("de"))) {
        exact.insert(Spoken(m.source));
        if (const auto pattern = Pattern(Spoken(m.source)))
            sources.push_back(*pattern);
    }
    // Texts that are not the program's words: the server and list on show,
    // addresses, figures, the product's name and protocols' names.
    static const QRegularExpression data(
        QStringLiteral("^[^A-Za-z]*$|^(Arena|Favourites|Kordax Rarizu)$|"
                       "^[0-9.:]+$|^v?[0-9.]+$|^Socks 4a?$|^Socks 5$|^ICQ"));
    // The keys told after a tip or a name ("Go Back (Alt+Left)").
    static const QRegularExpression keys(QStringLiteral(" \\([^()]*\\)$"));
    std::set<std::string> reported;
    EachWindow([&](QWidget& window, const std::string& name) {
        for (const auto& [text, where] : TextsOf(&window, name)) {
            const QString spoken = Spoken(text);
            if (spoken.isEmpty() || data.match(spoken).hasMatch())
                continue;
            const QString bare = Spoken(QString(text).remove(keys));
            // Or two captions said together ("Green" "Max Ping (ms)").
            const auto twoKnown = [&](const QString& t) {
                for (qsizetype blank = t.indexOf(u' '); blank > 0; blank = t.indexOf(u' ', blank + 1))
                    if (exact.count(t.left(blank)) && exact.count(t.mid(blank + 1)))
                        return true;
                return false;
            };
            const bool known = exact.count(spoken) || exact.count(bare) || twoKnown(spoken) ||
                               std::any_of(sources.begin(), sources.end(), [&](const QRegularExpression& p) {
                                   return p.match(spoken).hasMatch() || p.match(bare).hasMatch();
                               });
            if (!known && reported.insert(FromQString(text)).second)
                ADD_FAILURE() << where << ": '" << FromQString(text) << "' is not in the translation sources";
        }
    });
}

// In German, whose words run longest, and in French, no caption is cut:
// every label, button and check shows its whole text, every tab and column
// its title, and the header keeps every button out of its overflow where
// the screen has room.
TEST_F(TranslatedWindowsTest, TranslatedCaptionsAreWhole) {
    for (const char* language : {"de", "fr"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(SpeakLanguage(QString::fromLatin1(language)));
        auto cut = [](QWidget* w, const QString& text, int needed, int room) {
            EXPECT_LE(needed, room) << w->metaObject()->className() << " " << FromQString(w->objectName()) << ": '"
                                    << FromQString(text) << "' needs " << needed << " px, has " << room;
        };
        EachWindow([&](QWidget& window, const std::string& name) {
            SCOPED_TRACE(name);
            for (QWidget* w : window.findChildren<QWidget*>()) {
                if (!w->isVisible() || w->width() <= 0)
                    continue;
                if (auto* label = qobject_cast<QLabel*>(w);
                    label && !label->text().isEmpty() && label->pixmap().isNull()) {
                    if (label->wordWrap())
                        cut(label, label->text(), label->heightForWidth(label->width()), label->height());
                    else
                        cut(label, label->text(), label->sizeHint().width(), label->width());
                } else if (auto* button = qobject_cast<QAbstractButton*>(w);
                           button && !button->text().isEmpty() && !qobject_cast<QToolBar*>(w->parentWidget())) {
                    // A push button's hint holds the style's least width as well: its text is what must fit.
                    const int needed =
                        qobject_cast<QPushButton*>(w)
                            ? button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&')) + 8
                            : button->sizeHint().width();
                    cut(button, button->text(), needed, button->width());
                } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
                    cut(group, group->title(), group->fontMetrics().horizontalAdvance(group->title()) + 16,
                        group->width());
                } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
                    for (int i = 0; i < bar->count(); ++i)
                        cut(bar, bar->tabText(i), bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
                            bar->tabRect(i).width());
                } else if (auto* header = qobject_cast<QHeaderView*>(w);
                           header && header->orientation() == Qt::Horizontal) {
                    for (int i = 0; i < header->count(); ++i) {
                        const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
                        if (!header->isSectionHidden(i) && !title.isEmpty())
                            cut(header, title, header->fontMetrics().horizontalAdvance(title) + 8,
                                header->sectionSize(i));
                    }
                }
            }
            for (auto* bar : window.findChildren<QToolBar*>())
                if (bar->isVisible() && bar->sizeHint().width() + 217 <= window.screen()->availableGeometry().width())
                    for (QAction* action : bar->actions())
                        if (!action->isSeparator() && action->isVisible()) {
                            const QWidget* button = bar->widgetForAction(action);
                            EXPECT_TRUE(button && button->isVisible())
                                << FromQString(action->text()) << " in the overflow";
                        }
        });
        SpeakEnglish();
    }
}

// The window takes the first of the player's languages that it speaks, and
// English when English comes first or none is spoken.
TEST(TranslationSourcesTest, TheFirstSpokenOfThePlayersLanguagesIsTaken) {
    const QStringList shipped = {QStringLiteral("de"), QStringLiteral("fr")};
    const std::pair<QStringList, const char*> cases[] = {
        {{QStringLiteral("de-AT"), QStringLiteral("de"), QStringLiteral("en-US")}, "de"},
        {{QStringLiteral("fr-CA")}, "fr"},
        {{QStringLiteral("es-ES"), QStringLiteral("fr-FR")}, "fr"},
        {{QStringLiteral("en-GB"), QStringLiteral("de-DE")}, ""},
        {{QStringLiteral("C")}, ""},
        {{QStringLiteral("es-ES")}, ""},
        {{}, ""},
    };
    for (const auto& [preferred, language] : cases)
        EXPECT_EQ(FromQString(ChooseLanguage(preferred, shipped)), language) << FromQString(preferred.join(u','));
    // Both are built into the program.
    EXPECT_EQ(ShippedLanguages(), shipped);
}

// The engines' messages reach the window in the player's language, with
// their names and figures kept, line by line where a message is not known
// whole; unknown words stay as the engine wrote them, and without a
// translation every message reads exactly as the engine's.
TEST(EngineWordsTest, KnownMessagesAreSaidInThePlayersLanguage) {
    const std::string messages[] = {
        "Could not write file: /home/p/Servers/A %1.lst",
        "Failed when checking for updates !\r\nError: The update site did not answer within 10 s.\r\n"
        "Update server could be down, please try again later !",
        "Trace Stopped in cycle 12.",
        "min 10 ms, avg 20 ms, max 30 ms, loss 5.0%, jitter 1.5 ms (12 measurements)",
        "Something no engine says",
        "",
    };
    for (const std::string& message : messages)
        EXPECT_EQ(FromQString(InPlayersLanguage(message)), message);
    ASSERT_TRUE(SpeakLanguage(QStringLiteral("de")));
    const std::pair<std::string, std::string> said[] = {
        // A name holding a place marker is kept as it is.
        {messages[0], FromQString(QCoreApplication::translate("EngineWords", "Could not write file: %1")
                                      .replace(QStringLiteral("%1"), QStringLiteral("/home/p/Servers/A %1.lst")))},
        {messages[2], FromQString(QCoreApplication::translate("EngineWords", "Trace Stopped in cycle %1.")
                                      .replace(QStringLiteral("%1"), QStringLiteral("12")))},
        {messages[4], messages[4]},
    };
    for (const auto& [message, expected] : said)
        EXPECT_EQ(FromQString(InPlayersLanguage(message)), expected);
    EXPECT_NE(said[0].second, messages[0]);
    // Each line of a message of several lines, the message inside "Error: %1" as well.
    const QString update = InPlayersLanguage(messages[1]);
    const QStringList lines = update.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << FromQString(update);
    EXPECT_EQ(lines[0], QCoreApplication::translate("EngineWords", "Failed when checking for updates !"));
    EXPECT_EQ(
        lines[1],
        QCoreApplication::translate("EngineWords", "Error: %1")
            .arg(QCoreApplication::translate("EngineWords", "The update site did not answer within %1 s.").arg(10)));
    EXPECT_NE(lines[1].toStdString().find("10"), std::string::npos);
    EXPECT_NE(lines[2], QString::fromLatin1("Update server could be down, please try again later !"));
    SpeakEnglish();
}
