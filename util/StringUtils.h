#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace StringUtils {

// Copy without leading and trailing spaces and tabs; CR and LF stay.
std::string Trim(const std::string& text);

// Copy with every byte passed through the C library's lower-case mapping.
std::string ToLower(const std::string& text);

// Appends the pieces of text between separators to pieces (trimmed when trim
// is set). The empty text appends nothing; the rest after the last separator
// is always appended, even when empty.
void Split(const std::string& text, const std::string& separator, std::vector<std::string>& pieces, bool trim);

// Text for an HTML page: "&", "<", ">" and '"' as their entities, so that no
// text from a peer becomes markup.
std::string HtmlEscaped(const std::string& text);

// The model keeps 8-bit texts: what the user types is stored as UTF-8, but
// texts from game servers and old files may be any bytes. A text is read as
// UTF-8 when the whole of it is well-formed UTF-8 (shortest forms only, no
// surrogates, nothing above U+10FFFF), else each byte is the Latin-1
// character of its value. The window and rarizu both read texts this way.
bool IsUtf8(std::string_view text);
std::u32string DecodeText(std::string_view text);

}  // namespace StringUtils
