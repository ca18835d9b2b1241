#pragma once

#include <QString>
#include <string>

// The model keeps 8-bit texts. Texts typed by the user are stored as UTF-8;
// texts from game servers or old files may be any 8-bit bytes, so a text that
// is not valid UTF-8 is shown byte for byte as Latin-1 instead of as
// replacement characters.
QString ToQString(const std::string& text);
std::string FromQString(const QString& text);
