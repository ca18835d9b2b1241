#include "ModelFixture.h"
#include "ServerItemProbe.h"
#include "serverlists/ServerText.h"

#include <gtest/gtest.h>

#include <string>

namespace {
bool IsView(const ServerText& text) {
    return ServerTextProbe::IsView(text);
}

// The list file the writer makes of `count` servers in list "A", whose names,
// keys and countries are longer than a ServerText holds in itself.
std::string ListFileOf(int count, int first = 0) {
    ModelFixture m(ServerLists::Engines::None);
    ServerList* list = m.lists->AddList("A");
    for (int i = first; i < first + count; ++i) {
        ServerItem* s = list->FindOrAddByRid(i + 1, false);
        s->SetAddress("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250), "27960");
        s->SetGameName("Server number " + std::to_string(i) + " of the clan");
        s->Edit([&](ServerData& d) {
            d.m_sPlayers = "3/16";
            d.m_sCountry = "Country of server " + std::to_string(i);
        });
    }
    return m.lists->Serialize();
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}
}  // namespace

// Every way a text is made or changed, for texts held in the object (up to
// 15 bytes) and on the heap: the value is right, and it is the text's own.
TEST(ServerTextTest, CopiesMovesAndAssignmentsOwnTheirText) {
    for (const std::string& value : {std::string(), std::string("CTF"), std::string(15, 'a'), std::string(16, 'b'),
                                    std::string(40, 'c')}) {
        SCOPED_TRACE(value.size());
        ServerText text(value);
        ServerText copy = text;
        ServerText moved = std::move(copy);
        EXPECT_EQ(text, value);
        EXPECT_EQ(moved, value);
        EXPECT_EQ(std::string(moved), value);
        EXPECT_EQ("<" + moved + ">", "<" + value + ">");
        // A part of the text itself, assigned to it.
        text = text.View().substr(text.size() / 2);
        EXPECT_EQ(text, value.substr(value.size() / 2));
        text = moved;
        const ServerText& itself = text;
        text = itself;
        EXPECT_EQ(text, value);
        text.clear();
        EXPECT_TRUE(text.empty());
        EXPECT_FALSE(IsView(moved));
    }
}

// A loaded entry views its list's arena until it changes a text; the save
// writes the changed texts where they were and every other byte as read.
TEST(ServerTextTest, AnEntryEditedAfterLoadOwnsOnlyWhatItChanged) {
    const std::string file = ListFileOf(3);
    ModelFixture m(ServerLists::Engines::None);
    m.lists->LoadFromText(file, [] { return std::string(); });
    const auto& items = m.lists->FindList("A")->Items();
    ASSERT_EQ(items.size(), 3u);
    for (const auto& item : items) {
        EXPECT_TRUE(IsView(item->Data().m_sGameName));
        EXPECT_TRUE(IsView(item->Data().m_sVexaIP));
        EXPECT_TRUE(IsView(item->Data().m_sCountry));
        EXPECT_FALSE(IsView(item->Data().m_sPlayers));  // short: in the text itself
    }

    ServerItem& middle = *items[1];
    middle.SetGameName("Renamed, and longer than before");
    middle.Edit([](ServerData& d) { d.m_sCountry = "NZ"; });
    EXPECT_FALSE(IsView(middle.Data().m_sGameName));
    EXPECT_FALSE(IsView(middle.Data().m_sCountry));
    EXPECT_TRUE(IsView(middle.Data().m_sVexaIP));
    for (const size_t neighbour : {size_t(0), size_t(2)}) {
        const ServerData& d = items[neighbour]->Data();
        EXPECT_TRUE(IsView(d.m_sGameName) && IsView(d.m_sCountry));
        EXPECT_EQ(d.m_sGameName, "Server number " + std::to_string(neighbour) + " of the clan");
        EXPECT_EQ(d.m_sCountry, "Country of server " + std::to_string(neighbour));
    }

    std::string expected = file;
    Replace(expected, "\"Server number 1 of the clan\"", "\"Renamed, and longer than before\"");
    Replace(expected, "\"Country of server 1\"", "\"NZ\"");
    EXPECT_EQ(m.lists->Serialize(), expected);
}

// The values read stay whole whatever happens to the arena they came from:
// a copy handed on outlives its list, and a reload into the list (whose
// arena grows by new blocks) leaves the entries read before as they were.
TEST(ServerTextTest, ValuesOutliveWhatHappensToTheirArena) {
    ModelFixture m(ServerLists::Engines::None);
    m.lists->LoadFromText(ListFileOf(2), [] { return std::string(); });
    const ServerData copy = m.lists->FindList("A")->Items().at(0)->Data();
    const ServerText name = m.lists->FindList("A")->Items().at(1)->Data().m_sGameName;
    EXPECT_FALSE(IsView(copy.m_sGameName) || IsView(copy.m_sVexaIP) || IsView(copy.m_sCountry) || IsView(name));

    m.lists->DeleteCurrentList();
    ASSERT_EQ(m.lists->FindList("A"), nullptr);
    // Enough servers for an arena of several blocks, read twice into one list.
    m.lists->LoadFromText(ListFileOf(1), [] { return std::string(); });
    const ServerItem* first = m.lists->FindList("A")->Items().at(0).get();
    m.lists->LoadFromText(ListFileOf(3000, 1), [] { return std::string(); });
    EXPECT_EQ(copy.m_sGameName, "Server number 0 of the clan");
    EXPECT_EQ(copy.m_sCountry, "Country of server 0");
    EXPECT_EQ(copy.GetAddress(), "10.0.0.0:27960");
    EXPECT_EQ(name, "Server number 1 of the clan");
    EXPECT_EQ(first->Data().m_sGameName, "Server number 0 of the clan");
    EXPECT_EQ(first->Data().m_sCountry, "Country of server 0");
    const auto& items = m.lists->FindList("A")->Items();
    ASSERT_EQ(items.size(), 3001u);
    EXPECT_EQ(items.back()->Data().m_sGameName, "Server number 3000 of the clan");
}

// Texts of every length up to a few blocks of the reader's search, so that
// each tag falls at every place of a block: what is written reads back the same.
TEST(ServerTextTest, TextsOfEveryLengthReadBackAsWritten) {
    ModelFixture m(ServerLists::Engines::None);
    ServerList* list = m.lists->AddList("A");
    for (int n = 0; n <= 48; ++n) {
        ServerItem* s = list->FindOrAddByRid(n + 1, n % 2 == 0);
        s->SetAddress("10.0.0." + std::to_string(n), std::to_string(n));
        const std::string text(size_t(n), char('a' + n % 26));
        s->SetGameName(text);
        s->Edit([&](ServerData& d) {
            d.m_sVersion = text;
            d.m_sCountry = text.substr(0, size_t(n) / 2);
            d.m_sPlayers = std::to_string(n) + "/" + text;
        });
    }
    const std::string file = m.lists->Serialize();
    ModelFixture again(ServerLists::Engines::None);
    again.lists->LoadFromText(file, [] { return std::string(); });
    EXPECT_EQ(again.lists->Serialize(), file);
    const auto& items = again.lists->FindList("A")->Items();
    ASSERT_EQ(items.size(), 49u);
    for (int n = 0; n <= 48; ++n) {
        const ServerData& d = items[size_t(n)]->Data();
        EXPECT_EQ(d.m_sVersion, std::string(size_t(n), char('a' + n % 26))) << n;
        EXPECT_EQ(d.m_nRid, n + 1);
        EXPECT_EQ(d.m_bIsStat, n % 2 == 0);
    }
}
