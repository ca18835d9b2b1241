// The filter over a list's servers: words, figure terms, free, and what a
// term that does not read as a figure becomes.
#include "serverlists/ServerFilter.h"
#include "serverlists/ServerItem.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {
struct Server {
    const char* name;
    const char* players;
    const char* type;
    const char* country;
    const char* version;
    int32_t avg;
    int32_t loss;
};

// A: an answered server with an echo; B: full; C: never answered (its
// country from the lobby is not shown yet, its loss shows the new entry's
// 100%); D: answered the query, no echo.
constexpr std::array<Server, 4> kServers = {{
    {"Arena QUÉBEC", "12/16", "CTF", "Canada", "1.2.3", 45, 0},
    {"Dust Bowl", "16/16", "DM", "Germany", "1.3.0", 120, 25},
    {"Fresh", "", "", "France", "", -1, 100},
    {"Players Lounge", "0/8", "COOP", "", "1.2.3", -1, 100},
}};

std::unique_ptr<ServerItem> Make(const Server& s) {
    auto item = std::make_unique<ServerItem>(nullptr);
    item->Edit([&](ServerData& d) { d.m_sGameName = s.name; });
    item->Edit([&](ServerData& d) { d.m_sPlayers = s.players; });
    item->Edit([&](ServerData& d) { d.m_sGameType = s.type; });
    item->Edit([&](ServerData& d) { d.m_sCountry = s.country; });
    item->Edit([&](ServerData& d) { d.m_sVersion = s.version; });
    item->Edit([&](ServerData& d) { d.m_Stats.Avg = s.avg; });
    item->Edit([&](ServerData& d) { d.m_Stats.LossPercent = s.loss; });
    return item;
}
}  // namespace

TEST(ServerFilterTest, MatchesTheRowsAsTheyShow) {
    // The filter, then the letters of the servers it lets through.
    const std::pair<const char*, const char*> cases[] = {
        {"", "ABCD"},
        {" \t ", "ABCD"},
        // Words: name, type, country, version; any case; every word.
        {"arena", "A"},
        {"québec", "A"},
        {"ctf", "A"},
        {"GERMANY", "B"},
        {"france", ""},
        {"1.2", "AD"},
        {"  dust\tdm ", "B"},
        {"arena dm", ""},
        // Figures, with every operator.
        {"players>0", "AB"},
        {"players=0", "D"},
        {"players>=16", "B"},
        {"players<=12", "AD"},
        {"players<12", "D"},
        {"ping<80", "A"},
        {"PING>=120", "B"},
        {"ping>0", "AB"},
        {"loss=0", "A"},
        {"loss<=25%", "AB"},
        {"loss>50", "D"},
        {"free", "AD"},
        {"free ping<80 canada", "A"},
        // Terms that do not read as figures are words.
        {"players", "D"},
        {"ping<fast", ""},
        {"players>", ""},
        {"ping<-1", ""},
        {"loss=1234567890", ""},
        {"ping=80ms", ""},
    };
    std::array<std::unique_ptr<ServerItem>, kServers.size()> servers;
    for (size_t i = 0; i < kServers.size(); ++i)
        servers[i] = Make(kServers[i]);
    for (const auto& [text, expected] : cases) {
        const ServerFilter filter(text);
        std::string matched;
        for (size_t i = 0; i < servers.size(); ++i)
            if (filter.Matches(servers[i]->Data()))
                matched += static_cast<char>('A' + i);
        EXPECT_EQ(matched, expected) << '"' << text << '"';
        EXPECT_EQ(filter.Empty(), std::string(expected) == "ABCD") << '"' << text << '"';
    }
}
