#pragma once

#include <QString>
#include <QStringList>

// The window's language: the first of the desktop's languages (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG) that the program ships, with Qt's own texts
// (standard buttons, dialogs) in the same language; English when none is
// shipped, when English comes first, or when the player asked for English.
// Installed on the running application before its first window; returns the
// language taken ("de"), or an empty text for English.
QString SpeakPlayersLanguage(bool englishOnly);

// Of the languages a player prefers, in order ("de-AT", "de", "en-US"), the
// first one shipped: English (an empty text) when none is, or when English
// comes before any shipped one.
QString ChooseLanguage(const QStringList& preferred, const QStringList& shipped);

// The languages the program ships besides English ("de", "fr").
QStringList ShippedLanguages();

// The program's and Qt's texts in one shipped language, on the running
// application from now on (windows made after this call); false when the
// program does not ship it. SpeakEnglish takes them away again.
bool SpeakLanguage(const QString& language);
void SpeakEnglish();
