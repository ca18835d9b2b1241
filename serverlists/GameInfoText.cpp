#include "serverlists/GameInfoText.h"

#include "util/StringUtils.h"

#include <algorithm>

namespace GameInfoText {

bool IsCleanGameName(std::string_view name) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const bool plain = std::none_of(name.begin(), name.end(),
                                    [](char c) { return c == '<' || c == '>' || c == '"' || c == '~' || c == '\0'; });
    return plain && (name.empty() || (!blank(name.front()) && !blank(name.back())));
}

std::string CleanGameName(std::string_view name) {
    // Most names have nothing to clean and come back as they are.
    if (IsCleanGameName(name))
        return std::string(name);
    std::string text(name);

    // An opening tag without its ">" runs to the end of the name: it is markup
    // cut short (answers carry only 15 bytes), never part of the name itself.
    for (size_t open; (open = text.find("<FONT")) != std::string::npos;) {
        const size_t close = text.find('>', open);
        text.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
    }
    for (size_t end; (end = text.find("</FONT>")) != std::string::npos;)
        text.erase(end, 7);

    // A zero byte too: the list file's reader would end the text there.
    for (char& c : text)
        if (c == '<' || c == '>' || c == '"' || c == '\0')
            c = ' ';

    // Colour codes: "~" and one digit. A pair that ends the name is kept.
    // After a removal the "~" before it is looked at again ("~~12" is two
    // codes), so a cleaned name cleans to itself: the list file, whose
    // reader cleans the names it reads, gives back what was saved.
    for (size_t p = 0; p < text.size();) {
        if (text[p] == '~' && p + 2 < text.size() && text[p + 1] >= '0' && text[p + 1] <= '9') {
            text.erase(p, 2);
            if (p > 0)
                --p;
        } else {
            ++p;
        }
    }

    return StringUtils::Trim(text);
}

std::string CleanCellText(std::string_view text) {
    std::string clean(text);
    for (char& c : clean) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '<' || c == '>' || c == '"')
            c = ' ';
    }
    return StringUtils::Trim(clean);
}

std::string GameTypeName(int32_t code) {
    static const char* const kNames[] = {"COOP", "DM", "TDM", "KOTH", "TKOTH", "CTF", "SD", "AD", "FB"};
    if (code < 0 || code > 8)
        return "?";
    return kNames[code];
}

std::string DedicatedText(bool dedicated) {
    return dedicated ? "Yes" : "No";
}

}  // namespace GameInfoText
