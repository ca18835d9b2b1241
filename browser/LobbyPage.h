#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the program reads from the game network's web lobby: join links, the
// server row around a link on a lobby page, and the key on a room's join page.
// Plain functions over text; the browser and the HTTP client supply the text.

enum class JoinLinkKind {
    None,   // not a join link: the navigation goes on
    Room,   // "joinx_pub.joi" or "joinx_pri.joi": country and skins from the page
    Stats,  // "joinx_nw.joi": a stats server, "USA" and "No"
};

JoinLinkKind ClassifyJoinLink(const std::string& url);

// Whether a navigation may be a join at all, before its address is looked
// at: only http and https to one of the lobby's own hosts (those of its home
// page and join links, compared without case), in the main frame (the lobby
// may follow its links by script), or in any frame when the user clicked the
// link. An advert or a frame of another site, and file:, javascript: or data:
// addresses, are ordinary navigations.
bool MayBeLobbyJoin(const std::string& scheme, const std::string& host, const std::vector<std::string>& lobbyHosts,
                    bool mainFrame, bool clicked);

// The digits after "rid=" (any letter case). Fails with "Unable to extract RID !".
std::string ExtractRid(const std::string& url);

// The text of a one-cell line: after the first two ">", up to the next "<".
std::string CellText(const std::string& line);

struct LobbyRoom {
    std::string name;
    std::string country;
    std::string skins;
};

// The server row of room rid on a lobby page whose lines end with CR LF: the
// link text after rid + "\">" up to the closing anchor tag (any letter case),
// and for a room link the country and skins cells of the fourth and fifth
// lines after it. A page without the link, its closing tag or those lines
// fails with a message that says which.
LobbyRoom ReadLobbyRoom(const std::string& html, const std::string& rid, JoinLinkKind kind);

// The key value on a join page: the text after the first "NK=" up to the
// character before the first "CK=" that follows it; empty when there is none.
std::string ExtractKeyValue(const std::string& body);
