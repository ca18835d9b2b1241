#include "serverlists/GameInfoText.h"

#include <gtest/gtest.h>

using namespace GameInfoText;

TEST(GameInfoTextTest, CleanGameNameRemovesMarkupAsTheCellShowsIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"<FONT color=\"#FF0000\">Red Base</FONT>", "Red Base"},
        {" <FONT a>x</FONT> <FONT b>y</FONT>\t", "x y"},
        {"<FONT<FONT>z", "z"},
        {"a</FONT>b</FONT>", "ab"},
        {"<font>lower</font>", "font lower /font"},  // the tags are matched as written
        // Colour codes: "~" and a digit, except a pair that ends the name.
        {"~1Blue~2Team", "BlueTeam"},
        {"Team~5", "Team~5"},
        {"Team~5x", "Teamx"},
        {"~1~2", "~2"},
        {"~~1x", "~x"},
        // A code that a removal brings together is removed too: a clean name cleans to itself.
        {"~~12x", "x"},
        {"a~~~123b", "ab"},
        {"Team~", "Team~"},
        {"~x~", "~x~"},
        // Left-over quotes and brackets become spaces, and so does a zero byte.
        {"Say \"hi\" <b>", "Say  hi   b"},
        {std::string("a\0b", 3), "a b"},
        {"\"<>\"", ""},
        {"", ""},
        // An opening tag that never closes (a 15-byte answer cuts it) runs to the end.
        {"Pro <FONT colo", "Pro"},
        {"<FONT COLOR=RED", ""},
        {"<FONT a>ok<FONT", "ok"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(CleanGameName(in), out) << "input: '" << in << "'";
        EXPECT_EQ(CleanGameName(out), out) << "input: '" << in << "'";
    }
}

TEST(GameInfoTextTest, TypeNamesAndDedicatedText) {
    const char* const names[] = {"COOP", "DM", "TDM", "KOTH", "TKOTH", "CTF", "SD", "AD", "FB"};
    for (int32_t code = 0; code <= 8; ++code)
        EXPECT_EQ(GameTypeName(code), names[code]);
    for (const int32_t code : {-1, 9, 255, 256})
        EXPECT_EQ(GameTypeName(code), "?") << code;
    EXPECT_EQ(DedicatedText(true), "Yes");
    EXPECT_EQ(DedicatedText(false), "No");
}
