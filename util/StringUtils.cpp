/*
 * Byte-string helpers for trimming, case, splitting and HTML escaping, plus a strict UTF-8 check
 * whose verdict decides how DecodeText widens a whole text to code points.
 */
#include "util/StringUtils.h"

#include <cctype>
#include <utility>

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
    // An empty separator never matches, so the whole text becomes one piece. Example: "a,,b" split
    // on "," gives "a", "", "b", and "a," gives "a", "".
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

namespace {
// The code point of the well-formed UTF-8 sequence at text[at], and its length;
// a length of 0 when no such sequence starts there.
std::pair<char32_t, size_t> Utf8At(std::string_view text, size_t at) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    size_t length = 0;
    char32_t point = 0, least = 0;
    // Leads C0 and C1 could only start overlong two-byte forms and F5 and up only values above
    // U+10FFFF, so they keep length 0, as do continuation bytes 80 to BF.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, point = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, point = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, point = lead & 0x07, least = 0x10000;
    // This also refuses a sequence cut short by the end of the text.
    if (length == 0 || text.size() - at < length)
        return {0, 0};
    for (size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return {0, 0};
        point = point << 6 | (byte(k) & 0x3F);
    }
    // Catches the remaining overlong and out-of-range forms: E0 80 80 decodes to 0, below 0x800;
    // ED A0 80 decodes to 0xD800, a surrogate; F4 90 80 80 decodes to 0x110000.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return {0, 0};
    return {point, length};
}
}  // namespace

bool IsUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8At(text, at).second;
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::u32string DecodeText(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    // One bad sequence sends the whole text to Latin-1, never a mix; the reserve is enough either
    // way, since no byte yields more than one code point.
    if (!IsUtf8(text)) {
        for (const char c : text)
            out.push_back(static_cast<unsigned char>(c));
        return out;
    }
    // IsUtf8 having passed guarantees that every length here is nonzero, so the loop always
    // advances.
    for (size_t at = 0; at < text.size();) {
        const auto [point, length] = Utf8At(text, at);
        out.push_back(point);
        at += length;
    }
    return out;
}

}  // namespace StringUtils
