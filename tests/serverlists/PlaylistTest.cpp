/*
 * Tests how WriteCurrentPlaylist turns the current list into a start page in the game folder and
 * one page per server under Servers, compared byte for byte with files in the test data. The
 * fixture appends lobby links, login settings and a game folder to the base fixture's settings
 * file, then adds the list "Play", and Add fills servers with a players text. The tests cover an
 * empty list, rows by players text with express login, pages left from a longer list, reported
 * failures and text from peers.
 */
#include "ModelFixture.h"
#include "platform/KordaxError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Reads the expected page as bytes and puts this run's temporary directory in place of every
// "@APPDIR@" (8 characters), so the files can name paths that change with each run.
std::string Expected(const std::string& name, const std::string& appDir) {
    std::ifstream in(std::string(KORDAX_TEST_DATA) + "/playlist/" + name, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    for (size_t at; (at = text.find("@APPDIR@")) != std::string::npos;)
        text.replace(at, 8, appDir);
    return text;
}

// The model with the lobby settings of the expected pages and a game folder.
struct PlaylistFixture : ModelFixture {
    explicit PlaylistFixture(const std::string& expressLogin = "0") : ModelFixture(ServerLists::Engines::None) {
        IConfig::ReleaseInstance();
        // Starts from the entries the base fixture wrote (the last list name) so they survive the
        // rewrite below.
        std::vector<IConfig::Entry> entries = IConfig::Parse(dir.Read("KordaxVuraza.cfg"));
        for (const IConfig::Entry& e : std::vector<IConfig::Entry>{
                 {"KordaxFolder", dir.Path() + "game/"},
                 {"PlayStatsLink", "http://lobby.test/stats"},
                 {"BrowseVexaLink", "http://lobby.test/vexa"},
                 {"BrowsePublicLink", "http://lobby.test/public"},
                 {"BrowsePrivateLink", "http://lobby.test/private"},
                 {"UseExpressLogin", expressLogin},
                 {"LoginStatsLink", "http://lobby.test/login?go=1"},
                 {"StatLoginName", "me"},
                 {"StatPassword", "secret"},
                 {"JoinStatsLink", "http://lobby.test/join?rid="}})
            entries.push_back(e);
        dir.Write("KordaxVuraza.cfg", IConfig::Serialize(entries));
        fs::create_directory(dir.Path() + "game");
        list = lists->AddList("Play");
    }
    ServerItem& Add(const std::string& name, const std::string& players) {
        // The rid is the list's size before the call plus 10 (10 for an empty list); the address's
        // last number reads the size after the call.
        ServerItem& s = *list->FindOrAddByRid(int32_t(list->Items().size()) + 10, false);
        s.SetAddress("10.0.0." + std::to_string(list->Items().size()), "27888");
        s.SetGameName(name);
        s.Edit([&](ServerData& d) { d.m_sPlayers = players; });
        return s;
    }
    std::string StartPage() const { return dir.Read("game/startup.htm"); }
    ServerList* list;
};
}  // namespace

TEST(PlaylistTest, EmptyListWritesHeadAndEndOnly) {
    PlaylistFixture f;
    // A page left from an earlier, longer list: an empty list must remove it and write only the
    // start page's head and end.
    f.dir.Write("Servers/KordaxVuraza7.htm", "old");
    f.lists->WriteCurrentPlaylist();
    EXPECT_EQ(f.StartPage(), Expected("empty.htm", f.dir.Path()));
    EXPECT_FALSE(fs::exists(f.dir.Path() + "Servers/KordaxVuraza7.htm"));
}

TEST(PlaylistTest, RowsByPlayersTextAndExpressLogin) {
    // "1" turns UseExpressLogin on, which selects the express variant of the expected start page.
    PlaylistFixture f("1");
    ServerItem& stats = f.Add("Stats Arena", "");
    stats.Edit([&](ServerData& d) { d.m_bIsStat = true; });
    stats.Edit([&](ServerData& d) { d.m_nRid = 0; });
    stats.Edit([](ServerData& d) { d.m_sAllowSkins = "NZ"; });  // hidden while the server never answered
    ServerItem& answered = f.Add("Answered", "3/16");
    answered.Edit([&](ServerData& d) { d.m_sGameType = "CTF"; });
    answered.Edit([&](ServerData& d) { d.m_sDedicated = "Yes"; });
    answered.Edit([&](ServerData& d) { d.m_sAllowSkins = "Yes"; });
    answered.Edit([&](ServerData& d) { d.m_Stats = {20, 35, 27, 4, 4, 0, 0, 0}; });
    answered.Edit([&](ServerData& d) { d.m_sVexaIP = "NK=abc&CK="; });
    ServerItem& unmeasured = f.Add("Unmeasured", "0/8");
    unmeasured.Edit([&](ServerData& d) { d.m_sGameType = "DM"; });
    unmeasured.Edit([&](ServerData& d) { d.m_sDedicated = "No"; });
    unmeasured.Edit([&](ServerData& d) { d.m_sAllowSkins = "No"; });
    f.lists->WriteCurrentPlaylist();
    EXPECT_EQ(f.StartPage(), Expected("three_servers_express.htm", f.dir.Path()));
    // Page names count from 0 by position, not by the rids 10 to 12 that Add gave.
    for (int i = 0; i < 3; ++i)  // a page for every server, stats servers too
        EXPECT_TRUE(fs::exists(f.dir.Path() + "Servers/KordaxVuraza" + std::to_string(i) + ".htm")) << i;
    EXPECT_EQ(f.dir.Read("Servers/KordaxVuraza1.htm"), Expected("server_page.htm", f.dir.Path()));

    // Fewer servers later: only their pages remain.
    f.list->Clear();
    // After Clear only one server is written, so the pages numbered 1 and 2 from the first write
    // must go.
    f.Add("Only", "");
    f.lists->WriteCurrentPlaylist();
    EXPECT_TRUE(fs::exists(f.dir.Path() + "Servers/KordaxVuraza0.htm"));
    EXPECT_FALSE(fs::exists(f.dir.Path() + "Servers/KordaxVuraza1.htm"));
    EXPECT_FALSE(fs::exists(f.dir.Path() + "Servers/KordaxVuraza2.htm"));
}

TEST(PlaylistTest, FailuresAreReported) {
    PlaylistFixture f;
    f.Add("A", "");
    IConfig::Instance().SetString("KordaxFolder", f.dir.Path() + "missing/");
    f.dir.Write("Servers/KordaxVuraza5.htm", "old");
    try {
        f.lists->WriteCurrentPlaylist();
        ADD_FAILURE() << "no error";
    } catch (const KordaxError& e) {
        EXPECT_EQ(e.Message(), "Kordax Folder does not exist !\r\nPath:" + f.dir.Path() + "missing/");
    }
    EXPECT_TRUE(fs::exists(f.dir.Path() + "Servers/KordaxVuraza5.htm"));  // nothing deleted

    // A start page that cannot be written is reported, not skipped.
    IConfig::Instance().SetString("KordaxFolder", f.dir.Path() + "game/");
    // A directory where the start page belongs makes its write fail while the folder itself
    // exists.
    fs::create_directory(f.dir.Path() + "game/startup.htm");
    try {
        f.lists->WriteCurrentPlaylist();
        ADD_FAILURE() << "no error";
    } catch (const KordaxError& e) {
        EXPECT_EQ(e.Message(), "Could not write file: " + f.dir.Path() + "game/startup.htm");
    }
}

// Text from the network is text on the pages: it can open no tag in the start
// page, and a key can neither end nor add to a server page's title.
TEST(PlaylistTest, TextFromPeersStaysText) {
    PlaylistFixture f;
    ServerItem& s = f.Add("Tom & Jerry", "1/8");
    s.SetLobbyCells("x", "<script>alert(1)</script>");
    // The key holds a closing title tag and markup; the expected text shows < and > escaped on the
    // server page while & stays as it is.
    s.Edit([&](ServerData& d) { d.m_sVexaIP = "NK=a</TITLE><script>x</script>&CK=&"; });
    f.lists->WriteCurrentPlaylist();
    const std::string page = f.StartPage();
    // The & in the game name is escaped on the start page, and no script tag survives anywhere on
    // it.
    EXPECT_NE(page.find("Tom &amp; Jerry"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos) << page;
    const std::string serverPage = f.dir.Read("Servers/KordaxVuraza0.htm");
    EXPECT_NE(serverPage.find("[NK=a&lt;/TITLE&gt;&lt;script&gt;x&lt;/script&gt;&CK=&]"), std::string::npos)
        << serverPage;
}
