#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
const QString kOwnFolder = QStringLiteral(":/i18n");
const QString kOwnPrefix = QStringLiteral("kordax_");

// The translator lives as long as the application that owns it.
bool Install(const QString& file, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(file, folder) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}
}  // namespace

QStringList ShippedLanguages() {
    QStringList languages;
    for (const QString& file : QDir(kOwnFolder).entryList({kOwnPrefix + QStringLiteral("*.qm")}, QDir::Files))
        languages << file.mid(kOwnPrefix.size()).chopped(3);
    return languages;
}

QString SpeakPlayersLanguage(bool englishOnly) {
    if (englishOnly)
        return {};
    const QStringList shipped = ShippedLanguages();
    // The desktop's languages in the order the player prefers them ("de-AT",
    // "de", "en-US"); English anywhere before a shipped one wins.
    for (const QString& wanted : QLocale::system().uiLanguages()) {
        const QString language = QLocale(wanted).name().section(u'_', 0, 0);
        if (language == QStringLiteral("en") || language == QStringLiteral("C"))
            return {};
        if (!shipped.contains(language))
            continue;
        Install(kOwnPrefix + language, kOwnFolder);
        Install(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return language;
    }
    return {};
}
