/*
 * Writes launch entries into a temporary app folder's config, builds the bar twice and reads back
 * each button's tooltip and icon. Triggering the last button must hand its position to the
 * callback.
 */
#include "TempAppDir.h"
#include "app/LaunchBar.h"
#include "config/IConfig.h"

#include <QAction>
#include <QToolBar>
#include <gtest/gtest.h>

TEST(LaunchBarTest, ButtonsFollowTheEntriesInIndexOrder) {
    struct Case {
        const char* name;
        std::vector<IConfig::Entry> entries;
        QStringList hints;
    } cases[] = {
        {"index 2 missing", {{"LaunchName0", "Game"}, {"LaunchPath0", "/g/kordax.exe"}, {"LaunchName1", "Tool"},
                             {"LaunchPath1", "/t/tool"}, {"LaunchName3", "Late"}, {"LaunchPath3", "/l"}},
         {"Game (Alt+1)", "Tool (Alt+2)"}},
        {"empty name ends the bar", {{"LaunchName0", ""}, {"LaunchPath0", "/a"}, {"LaunchName1", "B"},
                                     {"LaunchPath1", "/b"}},
         {}},
        {"no entries", {}, {}},
    };
    // Each case gets its own TempAppDir, so Build reads only that case's config.
    for (const auto& c : cases) {
        TempAppDir dir;
        dir.Write("KordaxVuraza.cfg", IConfig::Serialize(c.entries));
        QToolBar bar;
        std::vector<int> launched;
        LaunchBar launch(&bar, [&](int n) { launched.push_back(n); });
        launch.Build();
        launch.Build();  // a rebuild replaces every button
        QStringList hints;
        for (QAction* a : bar.actions()) {
            hints << a->toolTip();
            EXPECT_FALSE(a->icon().isNull()) << c.name;
        }
        // Buttons stop at the first missing index or empty name, so "Late" at index 3 and anything
        // after an empty LaunchName0 never show.
        EXPECT_EQ(hints, c.hints) << c.name;
        if (!bar.actions().isEmpty()) {
            bar.actions().last()->trigger();
            // With two buttons, the last passes 1.
            EXPECT_EQ(launched, std::vector<int>{int(bar.actions().size()) - 1}) << c.name;
        }
    }
}
