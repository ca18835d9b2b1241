#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
const QString kOwnFolder = QStringLiteral(":/i18n");
const QString kOwnPrefix = QStringLiteral("kordax_");
// The translators this file installed, found again by SpeakEnglish.
const QString kTranslatorName = QStringLiteral("kordaxLanguage");

// The translator lives as long as the application that owns it.
bool Install(const QString& file, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    translator->setObjectName(kTranslatorName);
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

bool SpeakLanguage(const QString& language) {
    if (!ShippedLanguages().contains(language) || !Install(kOwnPrefix + language, kOwnFolder))
        return false;
    // Qt's own texts where Debian's qt6-translations-l10n is installed; the
    // standard buttons stay English without it.
    Install(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return true;
}

void SpeakEnglish() {
    // A translator takes itself off the application when it is deleted.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>(kTranslatorName))
        delete translator;
}

QString ChooseLanguage(const QStringList& preferred, const QStringList& shipped) {
    for (const QString& wanted : preferred) {
        const QString language = QLocale(wanted).name().section(u'_', 0, 0);
        if (language == QStringLiteral("en") || language == QStringLiteral("C"))
            return {};
        if (shipped.contains(language))
            return language;
    }
    return {};
}

QString SpeakPlayersLanguage(bool englishOnly) {
    if (englishOnly)
        return {};
    const QString language = ChooseLanguage(QLocale::system().uiLanguages(), ShippedLanguages());
    return !language.isEmpty() && SpeakLanguage(language) ? language : QString();
}
