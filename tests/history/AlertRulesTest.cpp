// The rules of "Tell me when...": each tells once each time its condition
// becomes true after it was seen false, whatever samples come between; and
// the rules file reads back what it wrote.
#include "HistoryTesting.h"
#include "history/AlertRules.h"

#include <gtest/gtest.h>

namespace {
constexpr int32_t kGreen = 100;

HistorySample Answer(int32_t ms, int32_t players, int32_t max = 16) {
    return QuerySample(kT0, ms, players, max);
}
const HistorySample kLostQuery = QuerySample(kT0, kLost);
// An echo series without echo (a server that drops ICMP) and a later
// untimed answer: the refresh's two samples when it pings first.
const HistorySample kNoEcho = IcmpSample(kT0, 100, kNone, kNone, kNone);
const HistorySample kPlayersOnly = QuerySample(kT0, kNone, 15, 16);
}  // namespace

TEST(AlertRulesTest, EachRuleTellsOncePerChange) {
    const struct {
        const char* what;
        AlertRule rule;
        std::vector<HistorySample> samples;
        std::vector<size_t> told;  // the samples that tell
    } cases[] = {
        {"back after a loss; again after the next", {AlertKind::Answers},
         {Answer(40, 3), kLostQuery, Answer(40, 3), Answer(41, 3), kLostQuery, kLostQuery, Answer(40, 3)}, {2, 6}},
        {"answering when set is no return", {AlertKind::Answers}, {Answer(40, 3), Answer(40, 3)}, {}},
        {"echo series say nothing of the game", {AlertKind::Answers},
         {kLostQuery, kNoEcho, kPlayersOnly, kNoEcho, kPlayersOnly}, {2}},
        {"a slot frees", {AlertKind::FreeSlot},
         {Answer(40, 16), Answer(40, 16), Answer(40, 15), Answer(40, 14), Answer(40, 16), kNoEcho, kPlayersOnly}, {2, 6}},
        {"down counts as full", {AlertKind::FreeSlot}, {kLostQuery, Answer(40, 15)}, {1}},
        {"under the green limit", {AlertKind::Fast}, {Answer(150, 1), Answer(100, 1), Answer(90, 1), Answer(101, 1),
                                                      IcmpSample(kT0, 0, 20, 30, 40)}, {1, 4}},
        {"players reach 12", {AlertKind::PlayersReach, 12},
         {Answer(40, 10), Answer(40, 12), Answer(40, 13), Answer(40, 11), kNoEcho, Answer(40, 12)}, {1, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AlertRules rules;
        rules.Set("L", "10.0.0.1:27960", {c.rule});
        std::vector<size_t> told;
        for (size_t i = 0; i < c.samples.size(); ++i) {
            const auto fired = rules.OnSample("L", "10.0.0.1:27960", c.samples[i], kGreen);
            if (!fired.empty())
                told.push_back(i);
            // Another list's server of the same address has no rules.
            EXPECT_TRUE(rules.OnSample("M", "10.0.0.1:27960", c.samples[i], kGreen).empty());
        }
        EXPECT_EQ(told, c.told);
    }
}

// What came true and its figures, each said once.
TEST(AlertRulesTest, TextsNameTheFigure) {
    const struct {
        AlertRule rule;
        HistorySample sample;
        AlertWords words;
    } cases[] = {
        {{AlertKind::Answers},          Answer(45, 3),  {"answers again", "45 ms"}},
        {{AlertKind::FreeSlot},         Answer(45, 15), {"has a free slot", "15/16 players"}},
        {{AlertKind::Fast},             Answer(35, 3),  {"answers fast", "35 ms, green up to 100 ms"}},
        {{AlertKind::PlayersReach, 12}, Answer(35, 14), {"reached 12 players", "14/16 players"}},
    };
    for (const auto& c : cases) {
        const AlertWords words = AlertText(c.rule, c.sample, kGreen);
        EXPECT_EQ(words.what, c.words.what);
        EXPECT_EQ(words.figures, c.words.figures);
    }
}

TEST(AlertRulesTest, TheFileReadsBackAndFollowsItsLists) {
    AlertRules rules;
    rules.Set("Fav\tourites 100%", "10.0.0.1:27960", {{AlertKind::FreeSlot}, {AlertKind::PlayersReach, 8}});
    rules.Set("Other", "10.0.0.2:1", {{AlertKind::Answers}, {AlertKind::Answers}, {AlertKind::Fast}});
    const std::string text = rules.Serialize();
    EXPECT_EQ(text, "Fav%09ourites 100%25\t10.0.0.1:27960\tfree\tplayers=8\nOther\t10.0.0.2:1\tanswers\tfast\n");
    AlertRules again = AlertRules::Parse(text + "bad line\nX\t1:1\tfree\tnonsense\nY\t%4\tfree\n\n");
    EXPECT_EQ(again.Serialize(), text);

    again.RenameList("Other", "Renamed");
    EXPECT_TRUE(again.Of("Other", "10.0.0.2:1").empty());
    EXPECT_EQ(again.Of("Renamed", "10.0.0.2:1"), (std::vector<AlertRule>{{AlertKind::Answers}, {AlertKind::Fast}}));
    again.RemoveList("Renamed");
    again.Set("Fav\tourites 100%", "10.0.0.1:27960", {});
    EXPECT_TRUE(again.Empty());
}
