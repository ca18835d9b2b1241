#include "ErrorOf.h"
#include "browser/LobbyPage.h"
#include "browser/UnreachableLobbyPage.h"

#include <gtest/gtest.h>

namespace {
// A lobby row as the browser serialises it: one cell a line, CR LF line ends.
const std::string kRow =
    "<tr>\r\n"
    "<td><a href=\"joinx_pub.joi?rid=123&amp;via=lobby\" title=\"rid=123\">Frag <b>Hall</b></A></td>\r\n"
    "<td><font>12/16</font></td>\r\n"
    "<td><font>CTF</font></td>\r\n"
    "<td><font>1.2</font></td>\r\n"
    "<td><font>Germany</font></td>\r\n"
    "<td><font>Yes</font></td>\r\n"
    "</tr>\r\n";
}  // namespace

TEST(LobbyPageTest, JoinLinksAndRoomIds) {
    const std::tuple<std::string, JoinLinkKind, std::string> cases[] = {
        {"http://lobby/joinx_pub.joi?rid=123&x=1", JoinLinkKind::Room, "123"},
        {"http://lobby/joinx_pri.joi?RID=77", JoinLinkKind::Room, "77"},
        {"http://lobby/joinx_nw.joi?Rid=5x", JoinLinkKind::Stats, "5"},
        // The room kinds are looked for first.
        {"http://lobby/joinx_nw.joi?next=joinx_pri.joi&rid=9", JoinLinkKind::Room, "9"},
    };
    for (const auto& [url, kind, rid] : cases) {
        EXPECT_EQ(ClassifyJoinLink(url), kind) << url;
        EXPECT_EQ(ExtractRid(url), rid) << url;
    }
    for (const std::string url : {"http://lobby/JOINX_PUB.JOI?rid=1", "http://lobby/browse_pub.asp", ""})
        EXPECT_EQ(ClassifyJoinLink(url), JoinLinkKind::None) << url;
    for (const std::string url : {"http://lobby/joinx_pub.joi", "http://lobby/joinx_pub.joi?rid=", "joinx_pub.joi?rid=x1"})
        EXPECT_EQ(ErrorOf([&] { ExtractRid(url); }), "Unable to extract RID !") << url;
}

// Only the lobby's own http(s) pages may join: in the main frame, or in any
// frame when the user clicked the link.
TEST(LobbyPageTest, OnlyTheLobbysOwnNavigationsMayJoin) {
    const std::vector<std::string> lobby = {"lobby.example", "join.example", ""};
    const struct {
        const char* scheme;
        const char* host;
        bool mainFrame, clicked, may;
    } cases[] = {
        {"http", "lobby.example", true, false, true},    // the page's own script
        {"https", "JOIN.example", false, true, true},    // a click in a frame of the lobby
        {"http", "lobby.example", false, false, false},  // a frame that navigates by itself
        {"http", "evil.example", true, true, false},     // another host, even when clicked
        {"file", "", true, true, false},
        {"javascript", "", true, true, false},
        {"data", "", true, true, false},
        {"ftp", "lobby.example", true, true, false},
        {"http", "", true, true, false},                 // an empty host never matches the unset key
    };
    for (const auto& c : cases)
        EXPECT_EQ(MayBeLobbyJoin(c.scheme, c.host, lobby, c.mainFrame, c.clicked), c.may)
            << c.scheme << "://" << c.host << " main " << c.mainFrame << " clicked " << c.clicked;
}

TEST(LobbyPageTest, RoomRowOfTheLobbyPage) {
    const LobbyRoom room = ReadLobbyRoom("<table>\r\n" + kRow + "</table>", "123", JoinLinkKind::Room);
    EXPECT_EQ(room.name, "Frag <b>Hall</b>");  // the entry strips the markup itself
    EXPECT_EQ(room.country, "Germany");
    EXPECT_EQ(room.skins, "Yes");

    // A stats link reads no cell at all.
    const LobbyRoom stats = ReadLobbyRoom("<a href=\"joinx_nw.joi?rid=8\">Stats one</a>", "8", JoinLinkKind::Stats);
    EXPECT_EQ(stats.name, "Stats one");
    EXPECT_EQ(stats.country, "USA");
    EXPECT_EQ(stats.skins, "No");

    // The row is found by its room id also when the link carries more parameters and
    // no title repeats the id, and never by a longer id that ends in the same digits.
    const std::pair<std::string, std::string> links[] = {
        {"<a href=\"joinx_pub.joi?rid=79&amp;foo=bar\">Seventy-nine</a>", "Seventy-nine"},
        {"<A HREF=\"joinx_pri.joi?RID=79&amp;x=1\" class=\"room\">Caps</A>", "Caps"},
        {"<a href=\"joinx_pub.joi?rid=179\">Other</a><a href=\"joinx_pub.joi?rid=79\">Mine</a>", "Mine"},
        {"<a href=\"joinx_pub.joi?rid=790&amp;a=b\">Other</a><a href=\"joinx_pub.joi?rid=79&amp;a=b\">Mine</a>",
         "Mine"},
    };
    for (const auto& [html, name] : links)
        EXPECT_EQ(ReadLobbyRoom(html, "79", JoinLinkKind::Stats).name, name) << html;
    EXPECT_EQ(ErrorOf([] { ReadLobbyRoom("<p>rid=79&amp;x</p><a href=\"a\">No</a>", "79", JoinLinkKind::Stats); }),
              "The lobby page holds no link to room 79 !");

    EXPECT_EQ(CellText("<td><font>Germany</font></td>"), "Germany");
    EXPECT_EQ(CellText("<td>x"), "");
    EXPECT_EQ(CellText("<td><b>open"), "open");
}

TEST(LobbyPageTest, IncompletePagesSayWhatIsMissing) {
    const std::pair<std::string, std::string> cases[] = {
        {kRow, "The lobby page holds no link to room 12 !"},  // "rid=123" is no link to 12
        {"<a href=\"joinx_pub.joi?rid=12\">Name", "The link to room 12 on the lobby page is not closed !"},
        {"<a href=\"joinx_pub.joi?rid=12\">Name</a>\r\n1\r\n2\r\n3\r\n<td><font>DE</font></td>\r\n",
         "The lobby page ends before the country and skins of room 12 !"},
        {"<a href=\"joinx_pub.joi?rid=12\">Name</a>\r\n1\r\n2",
         "The lobby page ends before the country and skins of room 12 !"},
    };
    for (const auto& [html, message] : cases)
        EXPECT_EQ(ErrorOf([&] { ReadLobbyRoom(html, "12", JoinLinkKind::Room); }), message) << html;
}

TEST(LobbyPageTest, KeyOfTheJoinPage) {
    const std::pair<std::string, std::string> cases[] = {
        {"<p>NK=abc&CK=99</p>", "abc"},
        {"join NK=M3A4&CK= NK=zz&CK=", "M3A4"},
        {"NK=a&b&CK=", "a&b"},
        {"NK=&CK=", ""},
        {"NK=x", ""},
        {"CK=1 NK=ab", ""},
        {"no key here", ""},
    };
    for (const auto& [body, key] : cases)
        EXPECT_EQ(ExtractKeyValue(body), key) << body;
}

// The page shown when the lobby cannot be loaded says what failed, as text.
TEST(LobbyPageTest, UnreachableLobbyPageShowsAddressAndErrorAsText) {
    const std::string page =
        UnreachableLobbyPage("http://127.0.0.1:1/?a=<b>&c=\"d\"", "Connection refused <ERR_CONNECTION_REFUSED>");
    EXPECT_NE(page.find("<title>Lobby not reached</title>"), std::string::npos);
    EXPECT_NE(page.find("http://127.0.0.1:1/?a=&lt;b&gt;&amp;c=&quot;d&quot;"), std::string::npos) << page;
    EXPECT_NE(page.find("Connection refused &lt;ERR_CONNECTION_REFUSED&gt;"), std::string::npos) << page;
    EXPECT_EQ(page.find("<b>&"), std::string::npos);
    for (const char* where : {"<b>Options</b>", "<b>Game Setup</b>", "<b>Homepage Browser</b>"})
        EXPECT_NE(page.find(where), std::string::npos) << where;
    // The engine's own error texts carry the markup of its error page: the words alone are shown.
    const std::pair<std::string, std::string> errors[] = {
        {"No webpage was found for the web address: <strong jscontent=\"failedUrl\"></strong>",
         "No webpage was found for the web address"},
        {"Connection refused <ERR_CONNECTION_REFUSED>", "Connection refused <ERR_CONNECTION_REFUSED>"},
        {"a <b>bold</b> word, 1 < 2", "a bold word, 1 < 2"},
    };
    for (const auto& [error, shown] : errors)
        EXPECT_EQ(PlainErrorText(error), shown) << error;
}
