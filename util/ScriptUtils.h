#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Ordered (name, value) pairs of a tag, in tag order; a repeated name gives a second pair.
using AttributeList = std::vector<std::pair<std::string, std::string>>;

// Routines that take names and values out of elements found by
// StringUtils::StringSearchPair. Each failure raises
// "Invalid string in script file !".
namespace ScriptUtils {

// The quoted value written directly before the first "\">" of the text: the
// NAME attribute of an element's opening tag.
std::string GetNameAttribute(std::string_view elementText);

// The text without its first and last character (a value's quotes).
std::string StripQuotes(std::string_view text);
// The same without copying.
std::string_view StripQuotesView(std::string_view text);

// Appends the comma-separated NAME = "value" attributes of the first opening tag.
void ParseAttributes(std::string_view tagText, AttributeList& attributes);

// The value of the first pair with exactly this name, or the empty text.
std::string GetAttribute(const std::string& name, const AttributeList& attributes);

}  // namespace ScriptUtils
