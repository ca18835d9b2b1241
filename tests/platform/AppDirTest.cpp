// Where the settings live: the variable, the program's own folder, or the
// user's config folder when the program's folder is not the user's to write.
#include "platform/AppDir.h"

#include <gtest/gtest.h>

TEST(AppDirTest, ChoiceOfTheApplicationFolder) {
    const struct {
        std::string env, exeDir;
        bool writable;
        std::string configHome, expected;
    } cases[] = {
        {"/opt/kordax", "/usr/lib/kordax-rarizu/", false, "/home/a/.config", "/opt/kordax/"},
        {"/opt/kordax/", "/usr/lib/kordax-rarizu/", true, "/home/a/.config", "/opt/kordax/"},
        {"", "/home/a/build/bin/", true, "/home/a/.config", "/home/a/build/bin/"},
        {"", "/usr/lib/kordax-rarizu/", false, "/home/a/.config", "/home/a/.config/kordax-rarizu/"},
        {"", "/usr/lib/kordax-rarizu/", false, "/xdg/", "/xdg/kordax-rarizu/"},
        // No config folder known: the program's folder, where a failure to save says what happened.
        {"", "/usr/lib/kordax-rarizu/", false, "", "/usr/lib/kordax-rarizu/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseAppDir(c.env, c.exeDir, c.writable, c.configHome), c.expected)
            << c.env << " | " << c.exeDir << " | " << c.writable << " | " << c.configHome;
}

TEST(AppDirTest, ChoiceOfTheHistoryFolder) {
    const struct {
        std::string appDir;
        bool inConfigHome;
        std::string stateHome, expected;
    } cases[] = {
        // A portable folder keeps its history beside the settings.
        {"/opt/kordax/", false, "/home/a/.local/state", "/opt/kordax/History/"},
        {"/home/a/build/bin", false, "/home/a/.local/state", "/home/a/build/bin/History/"},
        // An installed program's users keep it in their state folder.
        {"/home/a/.config/kordax-rarizu/", true, "/home/a/.local/state", "/home/a/.local/state/kordax-rarizu/"},
        {"/home/a/.config/kordax-rarizu/", true, "/xdg/state/", "/xdg/state/kordax-rarizu/"},
        {"/home/a/.config/kordax-rarizu/", true, "", "/home/a/.config/kordax-rarizu/History/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseHistoryDir(c.appDir, c.inConfigHome, c.stateHome), c.expected) << c.appDir;
}
