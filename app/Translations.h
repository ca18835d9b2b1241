#pragma once

#include <QStringList>

// The window's language: the first of the desktop's languages (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG) that the program ships, with Qt's own texts
// (standard buttons, dialogs) in the same language; English when none is
// shipped or when the player asked for English. Installed on the running
// application before its first window; returns the language taken ("de"),
// or an empty text for English.
QString SpeakPlayersLanguage(bool englishOnly);

// The languages the program ships besides English ("de", "fr").
QStringList ShippedLanguages();
