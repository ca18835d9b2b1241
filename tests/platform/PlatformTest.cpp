/*
 * Tests of the platform helpers: the application folder, splitting and quoting command lines,
 * finding programs on PATH and recognising Windows executables, the monotonic clock's millisecond
 * arithmetic, and dotted IPv4 text. Most tests run a table of inputs and expected answers through
 * one helper. Those that need files make them under a TempAppDir. PATH is set back by the test
 * that changes it, and KORDAX_APP_DIR must be cleared with the TempAppDir, or the check after its
 * block fails.
 */
#include "TempAppDir.h"
#include "platform/AppDir.h"
#include "platform/Clock.h"
#include "platform/Net.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

// While a TempAppDir lives, GetAppDir answers its path; once it is gone, the folder of the running
// executable.
TEST(PlatformTest, AppDirFollowsEnvironmentAndEndsWithSlash) {
    {
        TempAppDir dir;
        EXPECT_EQ(GetAppDir(), dir.Path());
        ::setenv("KORDAX_APP_DIR", "/opt/kordax", 1);
        // The variable's value gets the trailing slash that the value itself lacks.
        EXPECT_EQ(GetAppDir(), "/opt/kordax/");
    }
    EXPECT_EQ(GetAppDir(), fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
}

TEST(PlatformTest, SplitCommandLineLikeAShell) {
    TempAppDir dir;
    // The last case names this file unquoted, with a space in its path, and expects it back as one
    // argument rather than cut at the space.
    dir.Write("with space/prog", "");
    // Inside quotes a doubled quote gives one literal quote: in `"""quoted"""` the first quote
    // opens, each `""` yields `"`, and the last closes, giving `"quoted"`.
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

// An argument with no space, tab or quote comes back as it is; any other is wrapped in quotes with
// each inner quote written as three, so `say "hi"` becomes `"say """hi""""` and an empty argument
// becomes `""`.
TEST(PlatformTest, QuotedArgumentsSplitBackUnchanged) {
    const std::pair<std::string, std::string> cases[] = {
        {"/games/kordax.exe", "/games/kordax.exe"},
        {"/home/me/.wine/drive_c/Program Files (x86)/Kordax/kordax.exe",
         "\"/home/me/.wine/drive_c/Program Files (x86)/Kordax/kordax.exe\""},
        {"", "\"\""},
        {"tab\there", "\"tab\there\""},
        {"say \"hi\"", "\"say \"\"\"hi\"\"\"\""},
        {"\"", "\"\"\"\"\""},
        {"it's $HOME \\", "\"it's $HOME \\\""},
    };
    for (const auto& [argument, quoted] : cases) {
        EXPECT_EQ(QuoteCommandArgument(argument), quoted) << argument;
        // Each argument appears twice with others around it, so a quoted one must end at its own
        // closing quote and not swallow the space or the next argument.
        const std::string line = "prog " + QuoteCommandArgument(argument) + " " + QuoteCommandArgument(argument) + " x";
        EXPECT_EQ(SplitCommandLine(line), (std::vector<std::string>{"prog", argument, argument, "x"})) << line;
    }
}

// FindProgram searches PATH left to right for an executable regular file; a name with a slash is
// checked as given, and no match answers an empty string.
TEST(PlatformTest, FindProgramAndWindowsExecutables) {
    TempAppDir dir;
    dir.Write("bin/runner", "#!/bin/sh\n");
    dir.Write("bin/plain", "");
    dir.Write("other/runner", "#!/bin/sh\n");
    // IsWindowsExecutable looks at the first two bytes: "short" has only one, and "script.exe" has
    // "MZ" only after its first line.
    dir.Write("game.exe", "MZ\x90\0rest");
    dir.Write("short", "M");
    dir.Write("script.exe", "#!/bin/sh\nMZ\n");
    fs::create_directory(dir.Path() + "bin/dir");
    // bin/dir is made executable and put first on PATH so that "dir" must be refused as a
    // directory, not because of its mode.
    for (const char* exe : {"bin/runner", "other/runner", "bin/dir"})
        fs::permissions(dir.Path() + exe, fs::perms::owner_all);
    const std::string oldPath = ::getenv("PATH");
    ::setenv("PATH", (dir.Path() + "bin/dir:" + dir.Path() + "bin:" + dir.Path() + "other").c_str(), 1);
    const std::pair<std::string, std::string> programs[] = {
        {"runner", dir.Path() + "bin/runner"},  // the first PATH entry that has it
        {"plain", ""},                          // not executable
        {"dir", ""},                            // a directory
        {"missing", ""},
        {"", ""},
        {dir.Path() + "other/runner", dir.Path() + "other/runner"},
        {dir.Path() + "bin/plain", ""},
    };
    for (const auto& [name, file] : programs)
        EXPECT_EQ(FindProgram(name), file) << name;
    ::setenv("PATH", oldPath.c_str(), 1);

    const std::pair<std::string, bool> files[] = {
        {"game.exe", true}, {"short", false}, {"script.exe", false}, {"missing.exe", false}, {"bin/dir", false},
    };
    for (const auto& [name, windows] : files)
        EXPECT_EQ(IsWindowsExecutable(dir.Path() + name), windows) << name;
}

// MsBetween truncates toward zero and clamps to int32_t: 999 us gives 0, 25,010 us gives 25,
// -1,500 us gives -1 rather than -2, and 30 days (2,592,000,000 ms) gives 2,147,483,647.
TEST(PlatformTest, TheClockCountsWholeMillisecondsTruncated) {
    const MonoTime a = MonoNow();
    SleepMs(20);
    EXPECT_GE(ElapsedMs(a), 20);
    EXPECT_LT(ElapsedMs(a), 2000);
    using std::chrono::microseconds;
    const struct {
        microseconds span;
        int32_t ms;
    } cases[] = {
        {microseconds(900), 0}, {microseconds(999), 0}, {microseconds(1000), 1}, {microseconds(25'010), 25},
        {microseconds(-1500), -1},                                  // the end before the start
        {std::chrono::hours(24 * 30), std::numeric_limits<int32_t>::max()},  // held within int32_t
        {std::chrono::hours(1), 3'600'000},                          // far beyond the old 429 s wrap
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsBetween(a, a + c.span), c.ms) << c.span.count() << " us";
}

// Each text must parse and then print back identically, so no part may gain or lose leading zeros.
TEST(PlatformTest, AddressesReadAndWrittenAsDottedText) {
    // Every width of part, in every place; the text goes back to the same address.
    for (const char* text : {"0.0.0.0", "255.255.255.255", "127.0.0.1", "10.1.2.3", "9.99.100.250", "192.168.10.7"}) {
        uint32_t address = 0;
        ASSERT_TRUE(ParseIPv4(text, address)) << text;
        EXPECT_EQ(IPv4ToText(address), text);
    }
}
