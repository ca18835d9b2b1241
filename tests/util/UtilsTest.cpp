#include "FakeRunner.h"
#include "ProcessTools.h"
#include "TempAppDir.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A copy of /bin/sleep under another name, so a process with that image name can be started.
std::string SleepCopy(const TempAppDir& dir, const std::string& name) {
    const std::string path = dir.Path() + name;
    // copy_file fails when the target already exists, so each name can be used once per directory.
    // The explicit permissions make the copy executable for its owner.
    fs::copy_file("/bin/sleep", path);
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

bool IsAlive(int pid) {
    // Signal 0 sends nothing and only checks that the process exists and can be signalled.
    return ::kill(pid, 0) == 0;
}
}  // namespace

TEST(RunProgramTest, WaitReturnsExitCodeAndRunsInProgramDirectory) {
    TempAppDir dir;
    // The script writes its working folder and its arguments into a relative out.txt, then exits
    // 7. The file landing in tool/ shows that the program ran in its own folder.
    dir.Write("tool/record.sh", "#!/bin/sh\npwd > out.txt\necho \"$@\" >> out.txt\nexit 7\n");
    fs::permissions(dir.Path() + "tool/record.sh", fs::perms::owner_all);
    EXPECT_EQ(RunProgram(dir.Path() + "tool/record.sh one two", true, 0xFFFFFFFFu, true), 7);
    EXPECT_EQ(dir.Read("tool/out.txt"), fs::canonical(dir.Path() + "tool").string() + "\none two\n");
}

TEST(RunProgramTest, PathWithSpacesNeedsNoQuotes) {
    TempAppDir dir;
    dir.Write("my tools/run me.sh", "#!/bin/sh\nexit 3\n");
    fs::permissions(dir.Path() + "my tools/run me.sh", fs::perms::owner_all);
    // The path holds spaces and is not quoted, yet it is still started as one program.
    EXPECT_EQ(RunProgram(dir.Path() + "my tools/run me.sh", true, 10000, true), 3);
}

TEST(RunProgramTest, WithoutWaitReturnsAtOnce) {
    TempAppDir dir;
    const std::string sleeper = SleepCopy(dir, "nowait-sleeper");
    const auto start = Clock::now();
    // The sleeper runs for 30 seconds, yet the call must answer 0 in under a second. The test then
    // finds the process by name, kills it and waits up to five polls for it to end.
    EXPECT_EQ(RunProgram(sleeper + " 30", false, 0xFFFFFFFFu, true), 0);
    EXPECT_LT(SecondsSince(start), 1.0);
    int pid = 0;
    ASSERT_TRUE(FindProcessByName("nowait-sleeper", pid));
    EXPECT_TRUE(KillProcess(pid));
    EXPECT_TRUE(WaitForProcessEnd("nowait-sleeper", pid, 5));
}

TEST(RunProgramTest, TimeoutCountsWholeSecondsAndTerminates) {
    TempAppDir dir;
    const std::string sleeper = SleepCopy(dir, "slow-sleeper");
    const auto start = Clock::now();
    try {
        // A time-out of 2500 fails on the third one-second poll, at 3000 elapsed, which is why the
        // bounds are 2.9 to 5 seconds. With terminate on, the sleeper is gone afterwards.
        RunProgram(sleeper + " 60", true, 2500, true);
        FAIL() << "no time-out";
    } catch (const KordaxError& e) {
        EXPECT_EQ(e.Message(), "The executed application did not terminate in time !\r\nPath: " + sleeper + " 60");
    }
    const double took = SecondsSince(start);
    EXPECT_GE(took, 2.9);
    EXPECT_LT(took, 5.0);
    int pid = 0;
    EXPECT_FALSE(FindProcessByName("slow-sleeper", pid));
}

TEST(RunProgramTest, TimeoutWithoutTerminateLeavesProgramRunning) {
    TempAppDir dir;
    const std::string sleeper = SleepCopy(dir, "kept-sleeper");
    // A time-out of 1000 fails on the first poll, and with terminate off the program stays alive,
    // so the test kills it itself.
    EXPECT_THROW(RunProgram(sleeper + " 60", true, 1000, false), KordaxError);
    int pid = 0;
    ASSERT_TRUE(FindProcessByName("kept-sleeper", pid));
    KillProcess(pid);
}

TEST(RunProgramTest, ProgramThatCannotStartFailsAtOnce) {
    TempAppDir dir;
    // The script is written without execute permission, so it cannot start, just as the missing
    // program cannot. Both must fail within a second, without any polling.
    dir.Write("not-executable.sh", "#!/bin/sh\n");
    for (const std::string& cmd : {dir.Path() + "missing-program", dir.Path() + "not-executable.sh"}) {
        const auto start = Clock::now();
        try {
            RunProgram(cmd, true, 0xFFFFFFFFu, true);
            ADD_FAILURE() << cmd << " started";
        } catch (const KordaxError& e) {
            // rfind from position 0 checks that the message begins this way. The error number that
            // follows varies.
            EXPECT_EQ(e.Message().rfind("Unable to start the application !\r\nPath: " + cmd + "\r\nError: ", 0), 0u)
                << e.Message();
        }
        EXPECT_LT(SecondsSince(start), 1.0);
        EXPECT_EQ(RunProgram(cmd, false, 0xFFFFFFFFu, true), 0);  // without wait nothing is reported
    }
}

TEST(RunProgramTest, LongCommandLinesAreNotCut) {
    TempAppDir dir;
    // Three directory names of 200 characters each, plus a 600-character argument, make a command
    // line well over a thousand characters. The script exits 5 only if the argument arrives whole.
    const std::string deep = dir.Path() + std::string(200, 'd') + "/" + std::string(200, 'e') + "/" +
                             std::string(200, 'f') + "/";
    ASSERT_TRUE(CreateDirectoryTree(deep, 0));
    const std::string script = deep + "long.sh";
    // Write takes a path relative to the temporary directory, so the directory's prefix is cut off
    // first.
    dir.Write(script.substr(dir.Path().size()), "#!/bin/sh\n[ \"$1\" = \"" + std::string(600, 'x') + "\" ] && exit 5\n");
    fs::permissions(script, fs::perms::owner_all);
    EXPECT_EQ(RunProgram(script + " " + std::string(600, 'x'), true, 10000, true), 5);
}

TEST(StartProgramTest, WindowsProgramsStartThroughTheRunner) {
    TempAppDir dir;
    const fake_runner::OnPath wine(dir, "wine");
    const std::string game = fake_runner::WriteWindowsProgram(dir, "games/kordax.exe");
    const std::string spaced = fake_runner::WriteWindowsProgram(dir, "Program Files (x86)/Kordax/Kordax Game.EXE");
    const std::string script = fake_runner::WriteRecorder(dir, "games/tool.sh");
    const std::string games = fs::canonical(dir.Path() + "games").string();
    const std::string spacedDir = fs::canonical(dir.Path() + "Program Files (x86)/Kordax").string();
    const std::string oldDir = fs::current_path().string();
    // Changing into the temporary directory lets the relative "games/kordax.exe" case resolve; the
    // old directory is restored at the end.
    fs::current_path(dir.Path());
    const fake_runner::ScopedEnv winePrefix("WINEPREFIX", dir.Path() + "prefix");
    // Each expected record lists the name that ran, its working folder and this WINEPREFIX, then
    // each argument in brackets.
    const std::string prefix = dir.Path() + "prefix\n";
    struct Case {
        std::string commandLine, runner, started;
    } cases[] = {
        // The runner gets the program and its arguments, in the program's folder.
        {game + " +connect 127.0.0.1:27888", "wine",
         "wine\n" + games + "\n" + prefix + "[" + game + "]\n[+connect]\n[127.0.0.1:27888]\n"},
        // A quoted path with spaces; an argument with a "/" leaves the folder alone.
        {"\"" + spaced + "\" -log /tmp/kordax.log", "wine",
         "wine\n" + spacedDir + "\n" + prefix + "[" + spaced + "]\n[-log]\n[/tmp/kordax.log]\n"},
        // The runner is a command line of its own, by path or by name.
        {game, "wine --debug \"a b\"", "wine\n" + games + "\n" + prefix + "[--debug]\n[a b]\n[" + game + "]\n"},
        {game, dir.Path() + "bin/wine", "wine\n" + games + "\n" + prefix + "[" + game + "]\n"},
        // A path relative to ours still names the program once it runs in its folder.
        {"games/kordax.exe -x", "wine",
         "wine\n" + games + "\n" + prefix + "[" + (fs::current_path() / "games/kordax.exe").string() + "]\n[-x]\n"},
        // Anything that is not a Windows program starts directly.
        {script + " one \"t w o\"", "wine", "tool.sh\n" + games + "\n" + prefix + "[one]\n[t w o]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine + " | " + c.runner);
        // The record is cleared before each case, so each comparison sees only that case's start.
        wine.Forget();
        StartProgram(c.commandLine, c.runner);
        EXPECT_EQ(wine.Started(), c.started);
    }
    fs::current_path(oldDir);
}

TEST(StartProgramTest, WhatCannotStartIsReportedAndNothingRuns) {
    TempAppDir dir;
    const fake_runner::OnPath wine(dir, "wine");
    const std::string game = fake_runner::WriteWindowsProgram(dir, "games/kordax.exe");
    // The message expected when the configured runner cannot be found, whether it is given by name
    // or by path.
    auto missingRunner = [&](const std::string& name) {
        return "Windows programs are started with \"" + name + "\", which was not found !\r\nInstall it, or name "
               "the program to use in Options, Game Setup, \"Run Windows programs with\".\r\nPath: " + game + " -x";
    };
    const std::pair<std::string, std::string> cases[] = {
        {"kordax-no-such-runner --flag", missingRunner("kordax-no-such-runner")},
        {dir.Path() + "bin/missing", missingRunner(dir.Path() + "bin/missing")},
        // Without a runner the system is asked to run the file itself, and refuses its format.
        {" ", "Unable to start the application !\r\nPath: " + game + " -x\r\nError: " + std::to_string(ENOEXEC)},
    };
    for (const auto& [runner, message] : cases) {
        try {
            StartProgram(game + " -x", runner);
            ADD_FAILURE() << runner << " started";
        } catch (const KordaxError& e) {
            EXPECT_EQ(e.Message(), message) << runner;
        }
    }
    const std::string missing = dir.Path() + "games/missing.exe";
    try {
        StartProgram(missing, "wine");
        ADD_FAILURE() << "a missing program started";
    } catch (const KordaxError& e) {
        EXPECT_EQ(e.Message(), "Unable to start the application !\r\nPath: " + missing + "\r\nError: " +
                                   std::to_string(ENOENT));
    }
    // Neither record file exists, which shows that no failing case reached the runner.
    EXPECT_FALSE(fs::exists(dir.Path() + "started.txt"));
    EXPECT_FALSE(fs::exists(dir.Path() + "started.tmp"));
}

TEST(ProcessTest, FindProcessByNameIgnoresCase) {
    TempAppDir dir;
    const std::string updater = SleepCopy(dir, "zIvirArazav.exe");
    RunProgram(updater + " 30", false, 0xFFFFFFFFu, true);
    int pid = 0;
    // Polls for up to a second, because a start without waiting returns before the process is sure
    // to be listed.
    for (int i = 0; i < 100 && !FindProcessByName("zivirarazav.EXE", pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(IsAlive(pid));

    // One poll a second: still running after two polls.
    int seen = 0;
    const auto start = Clock::now();
    // Two polls while the process lives take at least two one-second sleeps, hence the 1.9-second
    // bound. The differently cased name still matches.
    EXPECT_FALSE(WaitForProcessEnd("ZIVIRARAZAV.exe", seen, 2));
    EXPECT_EQ(seen, pid);
    EXPECT_GE(SecondsSince(start), 1.9);

    EXPECT_TRUE(KillProcess(pid));
    // After the kill the process must be gone within five polls. The failed lookup that follows
    // resets the id to 0.
    EXPECT_TRUE(WaitForProcessEnd("zIvirArazav.exe", seen, 5));
    EXPECT_FALSE(FindProcessByName("zIvirArazav.exe", seen));
    EXPECT_EQ(seen, 0);
}

TEST(ProcessTest, NoSuchProcess) {
    int pid = -1;
    EXPECT_FALSE(FindProcessByName("no-such-process-kordax.exe", pid));
    EXPECT_EQ(pid, 0);
    const auto start = Clock::now();
    // An absent name answers true on the first poll without sleeping, hence the half-second bound.
    EXPECT_TRUE(WaitForProcessEnd("no-such-process-kordax.exe", pid, 10));
    EXPECT_LT(SecondsSince(start), 0.5);
    EXPECT_FALSE(KillProcess(0x7FFFFFF0));
}

TEST(DirectoryTest, DeleteFilesByMaskLeavesOthers) {
    TempAppDir dir;
    for (const char* name : {"KordaxVuraza1.htm", "KordaxVuraza22.htm", "startup.htm", "KordaxVuraza1.html"})
        dir.Write(std::string("Servers/") + name, "x");
    fs::create_directory(dir.Path() + "Servers/KordaxVurazaDir.htm");
    // The mask matches only names ending in ".htm": ".html" survives, and so does a directory
    // whose name matches.
    DeleteFilesByMask(dir.Path() + "Servers/", "KordaxVuraza*.htm");
    EXPECT_FALSE(fs::exists(dir.Path() + "Servers/KordaxVuraza1.htm"));
    EXPECT_FALSE(fs::exists(dir.Path() + "Servers/KordaxVuraza22.htm"));
    EXPECT_TRUE(fs::exists(dir.Path() + "Servers/startup.htm"));
    EXPECT_TRUE(fs::exists(dir.Path() + "Servers/KordaxVuraza1.html"));
    EXPECT_TRUE(fs::exists(dir.Path() + "Servers/KordaxVurazaDir.htm"));  // directories are not files
    // A missing directory is not an error.
    DeleteFilesByMask(dir.Path() + "Missing/", "*");                     // nothing to report
}

TEST(DirectoryTest, DeleteDirectoryTreeRemovesReadOnlyContent) {
    TempAppDir dir;
    const std::string root = dir.Path() + "zIvirArazavTmp";
    dir.Write("zIvirArazavTmp/a.txt", "1");
    dir.Write("zIvirArazavTmp/sub/deeper/b.txt", "2");
    dir.Write("zIvirArazavTmp/.hidden", "3");
    // A read-only file, a directory without write permission and a symbolic link to /tmp must all
    // go. The link is removed, not followed, so /tmp survives.
    fs::permissions(root + "/a.txt", fs::perms::owner_read);
    fs::permissions(root + "/sub/deeper", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directory_symlink("/tmp", root + "/sub/link-to-tmp");  // must not be followed
    EXPECT_TRUE(DeleteDirectoryTree(root));
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::exists("/tmp"));
    // A tree that does not exist answers false.
    EXPECT_FALSE(DeleteDirectoryTree(dir.Path() + "does-not-exist"));
}

TEST(DirectoryTest, CreateDirectoryTreeCreatesOnlyMissingDirectories) {
    TempAppDir dir;
    fs::create_directory(dir.Path() + "A");
    fs::permissions(dir.Path() + "A", fs::perms::owner_all);
    // A path ending in "/" creates every missing part. The existing A keeps its own permissions.
    EXPECT_TRUE(CreateDirectoryTree(dir.Path() + "A/B/", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(fs::is_directory(dir.Path() + "A/B"));
    EXPECT_EQ(fs::status(dir.Path() + "A").permissions(), fs::perms::owner_all);  // an existing one keeps its own

    // Without a trailing "/" the last part is taken as a file name: its folders are created, but
    // the file is not.
    EXPECT_TRUE(CreateDirectoryTree(dir.Path() + "C/D/name.ext", 0));
    EXPECT_TRUE(fs::is_directory(dir.Path() + "C/D"));
    EXPECT_FALSE(fs::exists(dir.Path() + "C/D/name.ext"));

    dir.Write("file", "x");
    // A regular file in the way of the path makes creation fail.
    EXPECT_FALSE(CreateDirectoryTree(dir.Path() + "file/sub/", 0));
}

TEST(VersionTest, CompiledInVersion) {
    // Pins the version compiled into the program.
    EXPECT_EQ(GetAppFileVersion(), "3.0.0.0");
}
