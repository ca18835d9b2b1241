#include "browser/UnreachableLobbyPage.h"

namespace {
std::string Escaped(const std::string& text) {
    std::string out;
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
}  // namespace

std::string UnreachableLobbyPage(const std::string& address, const std::string& error) {
    return "<html><head><meta charset=\"utf-8\"><title>Lobby not reached</title>"
           "<style>body{font-family:sans-serif;margin:16px;color:#1c2b36}"
           "code{background:#eef2f5;padding:1px 4px}</style></head><body>"
           "<h3>The lobby could not be reached</h3>"
           "<p><code>" + Escaped(address) + "</code>: " + Escaped(error) + "</p>"
           "<p>The lobby is the game network's web site. Its pages list the game rooms, and a click on a "
           "room's join link adds that server to the server list below.</p>"
           "<p>Its address is set in <b>Options</b> (Ctrl+O), page <b>Game Setup</b>, "
           "<b>Homepage Browser</b>; the join page's address beside it, <b>Join Link</b>. "
           "<b>Home</b> (Alt+Home) tries again.</p>"
           "</body></html>";
}
