#pragma once

#include <string>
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

}  // namespace StringUtils
