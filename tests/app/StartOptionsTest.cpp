// The program's own command line, and what it leaves to Qt.
#include "app/StartOptions.h"

#include <gtest/gtest.h>

// Every case must leave bEnd false; the last one shows that Qt's options, with one dash or two,
// neither end the start nor set either field.
TEST(StartOptionsTest, OptionsAndWhatIsLeftToQt) {
    const struct {
        std::vector<std::string> args;
        bool checkAll;
        std::string newsPage;
    } cases[] = {
        {{}, false, ""},
        {{"--check-all"}, true, ""},
        {{"--news-page", "http://127.0.0.1:9/news.htm", "--check-all"}, true, "http://127.0.0.1:9/news.htm"},
        // Qt's own options, in either spelling, pass untouched.
        {{"-platform", "offscreen", "--style", "Fusion"}, false, ""},
    };
    for (const auto& c : cases) {
        const StartOptions o = ReadStartOptions(c.args);
        EXPECT_FALSE(o.bEnd) << testing::PrintToString(c.args);
        EXPECT_EQ(o.bCheckAll, c.checkAll) << testing::PrintToString(c.args);
        EXPECT_EQ(o.sNewsPage, c.newsPage) << testing::PrintToString(c.args);
    }
}

// Each case ends the program. The output is matched as a substring with find, so help need only
// contain its first words, while the version case includes its newline. An empty URL after
// --news-page counts as missing, with exit code 2.
TEST(StartOptionsTest, HelpVersionAndAMissingUrlEndTheProgram) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    } cases[] = {
        {{"--check-all", "--help"}, 0, "Usage: KordaxVuraza"},
        {{"--version"}, 0, "Kordax Rarizu 3.0.0.0\n"},
        {{"--news-page"}, 2, "--news-page wants a URL"},
        {{"--news-page", ""}, 2, "--news-page wants a URL"},
    };
    for (const auto& c : cases) {
        const StartOptions o = ReadStartOptions(c.args);
        EXPECT_TRUE(o.bEnd) << testing::PrintToString(c.args);
        EXPECT_EQ(o.nExitCode, c.exitCode) << testing::PrintToString(c.args);
        EXPECT_NE(o.sOutput.find(c.says), std::string::npos) << o.sOutput;
    }
}
