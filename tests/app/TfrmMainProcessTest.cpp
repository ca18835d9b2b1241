// The program as a process: a second start while one runs ends at once.
#include "RefusedPort.h"
#include "TempAppDir.h"
#include "config/IConfig.h"
#include "query/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
// The shipped settings with a game folder, every address on a refused port.
void WriteSettings(const TempAppDir& dir, const RefusedPort& refused) {
    std::ifstream shipped(KORDAX_SOURCE_DIR "/config/KordaxVuraza.cfg", std::ios::binary);
    std::ostringstream text;
    text << shipped.rdbuf();
    std::vector<IConfig::Entry> settings = IConfig::Parse(text.str());
    for (auto& [key, value] : settings) {
        if (key == "KordaxFolder")
            value = dir.Path() + "game";
        if (value.rfind("http://127.0.0.1:8080/", 0) == 0)
            value = refused.Url(value.substr(22));
    }
    dir.Write("KordaxVuraza.cfg", IConfig::Serialize(settings));
}
}  // namespace

TEST(KordaxVurazaProcess, ASecondStartEndsAtOnceWhileOneRuns) {
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        GTEST_SKIP() << "needs a display (run under xvfb-run) or QT_QPA_PLATFORM";
    TempAppDir dir;
    // The start-up update check meets a refused connection, not the shipped address.
    const RefusedPort noUpdateSite;
    WriteSettings(dir, noUpdateSite);
    // A runtime directory of its own, so a program the user runs does not count.
    const std::string runtime = dir.Path() + "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    ChildProcess first({KORDAX_BIN_DIR "/KordaxVuraza"});
    // The first one holds the lock once its window is up; give it that time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline &&
           !std::filesystem::exists(dir.Path() + "Servers"))  // made when its settings are read
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::seconds(2));

    std::string out, err;
    const auto start = std::chrono::steady_clock::now();
    const int code = ChildProcess::Run({KORDAX_BIN_DIR "/KordaxVuraza"}, out, err, 15000);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(code, 0) << err;
    std::printf("second start ended after %lld ms\n", static_cast<long long>(ms));
    int firstCode = 0;
    EXPECT_FALSE(first.Wait(200, firstCode)) << "the first instance ended: " << first.Err();
    ::unsetenv("XDG_RUNTIME_DIR");
}

// Watched from outside on a real X display: the main window is made once and
// stays, rather than being shown, destroyed and made again when its browser
// views come up (which a user sees as a flash).
TEST(KordaxVurazaProcess, TheWindowIsMadeOnce) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    TempAppDir dir;
    const RefusedPort refused;
    WriteSettings(dir, refused);
    const std::string runtime = dir.Path() + "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    // The program on the display itself, not on the tests' offscreen platform.
    std::string out, err;
    const int code = ChildProcess::Run({"/usr/bin/env", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + runtime,
                                        "/usr/bin/python3", KORDAX_SOURCE_DIR "/tools/windowwatch/window_on_screen.py",
                                        "--settle", "2", "--", KORDAX_BIN_DIR "/KordaxVuraza"},
                                       out, err, 40000);
    ASSERT_EQ(code, 0) << err;
    // {"final_ms": ..., "first_ms": ..., "windows": [...], ...}: one window id, and it is the final one.
    const size_t list = out.find("\"windows\": [");
    ASSERT_NE(list, std::string::npos) << out;
    const std::string windows = out.substr(list, out.find(']', list) - list);
    EXPECT_EQ(std::count(windows.begin(), windows.end(), ','), 0) << out;
    EXPECT_EQ(out.find("\"final_ms\": null"), std::string::npos) << out;
}
