#include "util/StringUtils.h"

#include <cctype>

namespace StringUtils {

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string ToLower(const std::string& text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

void Split(const std::string& text, const std::string& separator, std::vector<std::string>& pieces, bool trim) {
    if (text.empty())
        return;
    auto add = [&](std::string piece) { pieces.push_back(trim ? Trim(piece) : std::move(piece)); };
    size_t at = 0;
    if (!separator.empty()) {
        for (size_t found; (found = text.find(separator, at)) != std::string::npos; at = found + separator.size())
            add(text.substr(at, found - at));
    }
    add(text.substr(at));
}

std::string HtmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace StringUtils
