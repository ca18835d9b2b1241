/*
 * Cuts names and values out of script-file tag text by position searches, and raises one fixed
 * error for malformed input.
 */
#include "util/ScriptUtils.h"

#include "platform/KordaxError.h"
#include "util/StringUtils.h"

#include <algorithm>

namespace ScriptUtils {

namespace {
[[noreturn]] void InvalidScript() {
    throw KordaxError("Invalid string in script file !");
}
}  // namespace

std::string GetNameAttribute(std::string_view elementText) {
    const size_t close = elementText.find("\">");
    // close == 0 is refused so that close - 1 cannot wrap. Example: for <S NAME="abc"> the
    // backward search stops at the quote before abc, and the answer is abc.
    if (close == std::string_view::npos || close == 0)
        InvalidScript();
    const size_t open = elementText.rfind('"', close - 1);
    if (open == std::string_view::npos)
        InvalidScript();
    return std::string(elementText.substr(open + 1, close - open - 1));
}

std::string_view StripQuotesView(std::string_view text) {
    // Fewer than two characters cannot hold a pair of quotes; the end characters are dropped
    // without checking that they are quotes.
    if (text.size() < 2)
        InvalidScript();
    return text.substr(1, text.size() - 2);
}

std::string StripQuotes(std::string_view text) {
    return std::string(StripQuotesView(text));
}

void ParseAttributes(std::string_view tagText, AttributeList& attributes) {
    // Attribute text runs from the first space to the first ">", or to the end of the text when
    // there is no ">".
    const size_t gt = std::min(tagText.find('>'), tagText.size());
    const size_t sp = tagText.find(' ');
    if (sp == std::string_view::npos || sp >= gt)
        return;  // no attribute text before the tag's end
    std::string q(tagText.substr(sp + 1, gt - sp - 1));
    while (!q.empty()) {
        // Example: q = A = "1", B gives comma 7 and eq 2, so name A and value 1; the rest, B, has
        // no "=" and gives (B, empty).
        const size_t comma = std::min(q.find(','), q.size());
        const size_t eq = q.find('=');
        std::string name, value;
        if (eq == std::string::npos || eq > comma) {
            name = StringUtils::Trim(q.substr(0, comma));  // an attribute without a value
        } else {
            // The writer always puts one space before "="; that character is dropped unseen.
            name = StringUtils::Trim(q.substr(0, eq == 0 ? 0 : eq - 1));
            value = q.substr(eq + 1, comma - eq - 1);
            // Quotes become spaces and are trimmed away; a comma always ends a value, inside
            // quotes or not.
            std::replace(value.begin(), value.end(), '"', ' ');
            value = StringUtils::Trim(value);
        }
        attributes.emplace_back(std::move(name), std::move(value));
        if (comma == q.size())
            break;
        q = StringUtils::Trim(q.substr(comma + 1));
    }
}

std::string GetAttribute(const std::string& name, const AttributeList& attributes) {
    // Names are compared in a linear, case-sensitive scan; an absent name and an empty value both
    // answer the empty text.
    for (const auto& [n, v] : attributes)
        if (n == name)
            return v;
    return {};
}

}  // namespace ScriptUtils
