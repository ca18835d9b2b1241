#include "TempAppDir.h"
#include "platform/AppDir.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "util/KordaxError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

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

TEST(PlatformTest, ReadTextFileCutsEachChunkAtZeroByte) {
    TempAppDir dir;
    dir.Write("empty", "");
    EXPECT_EQ(ReadTextFile(dir.Path() + "empty"), "");

    // Chunk 1 (1023 bytes) has a zero at 10; chunk 2 is clean; chunk 3 has a zero first.
    std::string data(1023, 'a');
    data[10] = '\0';
    data += std::string(1023, 'b');
    data += std::string(1, '\0') + "ccc";
    dir.Write("zeros", data);
    EXPECT_EQ(ReadTextFile(dir.Path() + "zeros"), std::string(10, 'a') + std::string(1023, 'b'));

    dir.Write("crlf", "a\r\nb");
    EXPECT_EQ(ReadTextFile(dir.Path() + "crlf"), "a\r\nb");

    for (const std::string& bad : {dir.Path() + "missing.cfg", dir.Path()}) {
        try {
            ReadTextFile(bad);
            ADD_FAILURE() << bad;
        } catch (const KordaxError& e) {
            EXPECT_EQ(e.Message(), "Could not open file: " + bad);
        }
    }
}

TEST(PlatformTest, WriteFileReplacingIsAllOrNothing) {
    TempAppDir dir;
    const std::string path = dir.Path() + "list.cfg";
    dir.Write("list.cfg", "old");
    WriteFileReplacing(path, "new content");
    EXPECT_EQ(dir.Read("list.cfg"), "new content");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    const std::string missingDir = dir.Path() + "no/such/dir/file.cfg";
    try {
        WriteFileReplacing(missingDir, "x");
        ADD_FAILURE() << "wrote into a missing directory";
    } catch (const KordaxError& e) {
        EXPECT_EQ(e.Message(), "Could not write file: " + missingDir);
    }
    EXPECT_EQ(dir.Read("list.cfg"), "new content");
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
