#include "TempAppDir.h"
#include "platform/AppDir.h"
#include "platform/Clock.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(PlatformTest, AppDirFollowsEnvironmentAndEndsWithSlash) {
    {
        TempAppDir dir;
        EXPECT_EQ(GetAppDir(), dir.Path());
        ::setenv("KORDAX_APP_DIR", "/opt/kordax", 1);
        EXPECT_EQ(GetAppDir(), "/opt/kordax/");
    }
    EXPECT_EQ(GetAppDir(), fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
}

TEST(PlatformTest, SplitCommandLineLikeAShell) {
    TempAppDir dir;
    dir.Write("with space/prog", "");
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"prog a  b", {"prog", "a", "b"}},
        {"\"/x y/prog\" \"a b\" c", {"/x y/prog", "a b", "c"}},
        {"prog \"\"\"quoted\"\"\"", {"prog", "\"quoted\""}},
        {"  ", {}},
        {dir.Path() + "with space/prog", {dir.Path() + "with space/prog"}},
    };
    for (const auto& [line, args] : cases)
        EXPECT_EQ(SplitCommandLine(line), args) << line;
}

TEST(PlatformTest, CounterRunsAtTenMegahertz) {
    const uint64_t a = CounterTicks();
    SleepMs(20);
    const uint64_t elapsed = CounterTicks() - a;
    EXPECT_GE(elapsed, 200'000u);
    EXPECT_LT(elapsed, 2'000'000u);
}
