#pragma once

#include <QString>
#include <string>

// The model keeps 8-bit texts, read as StringUtils::DecodeText does: UTF-8
// when the whole text is valid UTF-8, else byte for byte as Latin-1 (never as
// replacement characters).
QString ToQString(const std::string& text);
std::string FromQString(const QString& text);

// A peer's text (a server's name, an address from a lobby, a name from the
// update site) fit for one line of a title or a notification: the control
// characters (C0, DEL, C1, the line and paragraph separators) and the marks
// and embeddings that steer bidirectional text (U+200E, U+200F, U+061C,
// U+202A to U+202E, U+2066 to U+2069) are left out, so that the text can
// neither break the line nor turn the words after it around. Everything else
// is kept as it is.
QString WithoutControls(const QString& text);

// text as a file's name without its folder: WithoutControls, a slash or a
// backslash as "-", no leading dots or blanks, no trailing blanks, and at
// most 100 characters (a surrogate pair is never split). Empty when nothing
// is left.
QString FileNameOf(const QString& text);
