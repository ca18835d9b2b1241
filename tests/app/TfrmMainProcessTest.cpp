// The program as a process: a second start while one runs ends at once.
#include "RefusedPort.h"
#include "TempAppDir.h"
#include "config/IConfig.h"
#include "query/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

TEST(KordaxVurazaProcess, ASecondStartEndsAtOnceWhileOneRuns) {
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        GTEST_SKIP() << "needs a display (run under xvfb-run) or QT_QPA_PLATFORM";
    TempAppDir dir;
    std::ifstream shipped(KORDAX_SOURCE_DIR "/config/KordaxVuraza.cfg", std::ios::binary);
    std::ostringstream text;
    text << shipped.rdbuf();
    std::vector<IConfig::Entry> settings = IConfig::Parse(text.str());
    // The start-up update check meets a refused connection, not the shipped address.
    const RefusedPort noUpdateSite;
    for (auto& [key, value] : settings) {
        if (key == "KordaxFolder")
            value = dir.Path() + "game";
        if (key == "UpdateURL")
            value = noUpdateSite.Url("update/");
    }
    dir.Write("KordaxVuraza.cfg", IConfig::Serialize(settings));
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
