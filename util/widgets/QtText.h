#pragma once

#include <QString>
#include <string>

// The model keeps 8-bit texts, read as StringUtils::DecodeText does: UTF-8
// when the whole text is valid UTF-8, else byte for byte as Latin-1 (never as
// replacement characters).
QString ToQString(const std::string& text);
std::string FromQString(const QString& text);
