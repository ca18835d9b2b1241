/*
 * Reads the game network's web lobby from plain text. ClassifyJoinLink and MayBeLobbyJoin decide
 * whether a navigation is a join, ExtractRid takes the room id from its address, ReadLobbyRoom
 * finds that room's link on a lobby page and reads its name, country and skins, and
 * ExtractKeyValue takes the key from a join page. No state is shared, and a page that lacks what
 * is sought throws KordaxError.
 */
#include "browser/LobbyPage.h"

#include "platform/KordaxError.h"
#include "util/StringUtils.h"

#include <cctype>

namespace {
constexpr const char* kCrLf = "\r\n";

// Position of needle in text from `from` on, letters compared without case.
size_t FindNoCase(const std::string& text, const std::string& needle, size_t from) {
    // An empty needle finds nothing rather than matching at `from`; a `from` past the end just
    // skips the loop.
    if (needle.empty() || text.size() < needle.size())
        return std::string::npos;
    for (size_t at = from; at + needle.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < needle.size() && std::tolower(static_cast<unsigned char>(text[at + i])) ==
                                        std::tolower(static_cast<unsigned char>(needle[i])))
            ++i;
        if (i == needle.size())
            return at;
    }
    return std::string::npos;
}
}  // namespace

JoinLinkKind ClassifyJoinLink(const std::string& url) {
    // The names match anywhere in the address, with case; the room names are tested first, so an
    // address that holds both kinds counts as Room.
    if (url.find("joinx_pub.joi") != std::string::npos || url.find("joinx_pri.joi") != std::string::npos)
        return JoinLinkKind::Room;
    if (url.find("joinx_nw.joi") != std::string::npos)
        return JoinLinkKind::Stats;
    return JoinLinkKind::None;
}

bool MayBeLobbyJoin(const std::string& scheme, const std::string& host, const std::vector<std::string>& lobbyHosts,
                    bool mainFrame, bool clicked) {
    const std::string kind = StringUtils::ToLower(scheme);
    if ((kind != "http" && kind != "https") || host.empty() || !(mainFrame || clicked))
        return false;
    const std::string own = StringUtils::ToLower(host);
    for (const std::string& lobby : lobbyHosts)
        if (!lobby.empty() && StringUtils::ToLower(lobby) == own)
            return true;
    return false;
}

std::string ExtractRid(const std::string& url) {
    // The position is found in a lower-cased copy, so "RID=" matches too, and is then used to
    // index the original: "x?RID=123&y" gives at 2 and returns "123".
    const size_t at = StringUtils::ToLower(url).find("rid=");
    if (at == std::string::npos)
        throw KordaxError("Unable to extract RID !");
    size_t end = at + 4;
    while (end < url.size() && std::isdigit(static_cast<unsigned char>(url[end])))
        ++end;
    // A "rid=" followed by no digit fails the same way as no "rid=" at all.
    if (end == at + 4)
        throw KordaxError("Unable to extract RID !");
    return url.substr(at + 4, end - at - 4);
}

std::string CellText(const std::string& line) {
    // For "<td><b>US</b></td>" the second ">" is at 6, and the text runs from 7 up to the "<" at
    // 9, giving "US"; fewer than two ">" give empty text.
    size_t at = line.find('>');
    if (at != std::string::npos)
        at = line.find('>', at + 1);
    if (at == std::string::npos)
        return {};
    ++at;
    const size_t end = line.find('<', at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

namespace {
bool IsDigitAt(const std::string& text, size_t at) {
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
}

// Where the link text of room rid begins: after the first rid + "\">" (the
// end of a link tag whose address ends with the room id) that is not the tail
// of a longer number; else after the opening tag of the first link whose
// address holds "rid=" + rid followed by another parameter ("&amp;..." as the
// engine writes it). npos when the page has neither.
size_t LinkTextStart(const std::string& html, const std::string& rid) {
    const std::string marker = rid + "\">";
    // A match right after a digit is the tail of a longer id: for rid 12, "rid=312\">" is passed
    // over.
    for (size_t at = html.find(marker); at != std::string::npos; at = html.find(marker, at + 1))
        if (at == 0 || !IsDigitAt(html, at - 1))
            return at + marker.size();
    const std::string key = "rid=" + rid;
    for (size_t at = FindNoCase(html, key, 0); at != std::string::npos; at = FindNoCase(html, key, at + 1)) {
        // "rid=12" followed by a digit, as in "rid=123", names another room.
        if (IsDigitAt(html, at + key.size()))
            continue;
        // Inside the opening tag of a link: its "<a " comes before, with no ">" between.
        const size_t tag = html.rfind('<', at);
        // The nearest "<" before the match must open a tag that is still open there, its first ">"
        // lying after the match, and that tag must be "<a" in any case followed by a blank.
        const bool inLinkTag = tag != std::string::npos && html.find('>', tag) > at &&
                               FindNoCase(html, "<a", tag) == tag && tag + 2 < html.size() &&
                               std::isspace(static_cast<unsigned char>(html[tag + 2]));
        if (!inLinkTag)
            continue;
        const size_t close = html.find('>', at);
        if (close != std::string::npos)
            return close + 1;
    }
    return std::string::npos;
}
}  // namespace

LobbyRoom ReadLobbyRoom(const std::string& html, const std::string& rid, JoinLinkKind kind) {
    const size_t start = LinkTextStart(html, rid);
    if (start == std::string::npos)
        throw KordaxError("The lobby page holds no link to room " + rid + " !");
    const size_t end = FindNoCase(html, "</a>", start);
    if (end == std::string::npos)
        throw KordaxError("The link to room " + rid + " on the lobby page is not closed !");

    LobbyRoom room;
    room.name = html.substr(start, end - start);
    // A stats link's row is not read: its country and skins are fixed values.
    if (kind == JoinLinkKind::Stats) {
        room.country = "USA";
        room.skins = "No";
        return room;
    }
    // Lines 4 and 5 after the link hold the country and skins cells.
    auto missing = [&rid] {
        return KordaxError("The lobby page ends before the country and skins of room " + rid + " !");
    };
    size_t line = end;
    // The first CR LF ends the link's own line, so after four steps `line` is the start of the
    // fourth line after it; the country cell is that line and the skins cell the next.
    for (int n = 0; n < 4; ++n) {
        line = html.find(kCrLf, line);
        if (line == std::string::npos)
            throw missing();
        line += 2;
    }
    const size_t countryEnd = html.find(kCrLf, line);
    if (countryEnd == std::string::npos)
        throw missing();
    const size_t skinsStart = countryEnd + 2;
    const size_t skinsEnd = html.find(kCrLf, skinsStart);
    if (skinsEnd == std::string::npos)
        throw missing();
    room.country = CellText(html.substr(line, countryEnd - line));
    room.skins = CellText(html.substr(skinsStart, skinsEnd - skinsStart));
    return room;
}

std::string ExtractKeyValue(const std::string& body) {
    const size_t nk = body.find("NK=");
    if (nk == std::string::npos)
        return {};
    const size_t ck = body.find("CK=", nk + 3);
    // Both give empty: no "CK=" at all, or "CK=" right after "NK=" with nothing between.
    if (ck == std::string::npos || ck < nk + 4)
        return {};
    // The character just before "CK=" is left out: "NK=abc&CK=1" gives "abc".
    return body.substr(nk + 3, ck - 1 - (nk + 3));
}
