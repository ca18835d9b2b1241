#include "browser/UnreachableLobbyPage.h"

#include "util/StringUtils.h"

namespace {
// Whether an HTML tag starts at `at`: "<", an optional "/", a lower-case name
// and then a blank, "/" or ">".
bool TagAt(const std::string& text, size_t at) {
    size_t i = at + 1;
    if (i < text.size() && text[i] == '/')
        ++i;
    const size_t name = i;
    while (i < text.size() && text[i] >= 'a' && text[i] <= 'z')
        ++i;
    return i > name && i < text.size() && (text[i] == ' ' || text[i] == '/' || text[i] == '>');
}
}  // namespace

std::string PlainErrorText(const std::string& error) {
    // The engine's texts are templates for its own error page, with markup
    // ("... address: <strong jscontent=...></strong>"): the words alone count.
    std::string text;
    for (size_t i = 0; i < error.size(); ++i) {
        if (error[i] == '<' && TagAt(error, i)) {
            const size_t end = error.find('>', i);
            if (end == std::string::npos)
                break;
            i = end;
            continue;
        }
        text += error[i];
    }
    const size_t end = text.find_last_not_of(" \t\r\n:");
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
}

std::string UnreachableLobbyPage(const std::string& address, const std::string& error,
                                 const UnreachableLobbyWords& words) {
    std::string page = "<html><head><meta charset=\"utf-8\"><title>";
    page += StringUtils::HtmlEscaped(words.title);
    page +=
        "</title><style>body{font-family:sans-serif;margin:16px;color:#1c2b36}"
        "code{background:#eef2f5;padding:1px 4px}</style></head><body><h3>";
    page += StringUtils::HtmlEscaped(words.heading);
    page += "</h3><p><code>";
    page += StringUtils::HtmlEscaped(address);
    page += "</code>: ";
    page += StringUtils::HtmlEscaped(PlainErrorText(error));
    page += "</p><p>";
    page += StringUtils::HtmlEscaped(words.what);
    page += "</p><p>";
    page += words.where;
    page += "</p></body></html>";
    return page;
}
