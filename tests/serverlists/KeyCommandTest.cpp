// rarizu key, run as a process.
#include "serverlists/ServerKey.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Arguments go straight to exec, so keys full of & and ` need no quoting.
RunResult RunRarizu(const std::vector<std::string>& args) {
    char dir[] = "/tmp/kordax-key-XXXXXX";
    if (!::mkdtemp(dir))
        return {};
    const std::string outPath = std::string(dir) + "/out", errPath = std::string(dir) + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argv = {KORDAX_BIN_DIR "/rarizu"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    RunResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ) == 0) {
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = Slurp(outPath);
    result.err = Slurp(errPath);
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    ::rmdir(dir);
    return result;
}
}  // namespace

TEST(KeyCommandTest, EncodesAndDecodes) {
    for (const std::string address : {"192.168.1.10:27888", "255.255.255.255:65535", "kordax.example.net:27888"}) {
        const RunResult encoded = RunRarizu({"key", "encode", address});
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        EXPECT_EQ(encoded.out, EncodeServerKey(address) + "\n");
        const std::string key = encoded.out.substr(0, encoded.out.size() - 1);
        const RunResult decoded = RunRarizu({"key", "decode", key + "&rid=3"});
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        EXPECT_EQ(decoded.out, address + "\n");
    }
}

TEST(KeyCommandTest, RejectsWrongUsageAndNonKeys) {
    const std::vector<std::vector<std::string>> usage = {
        {"key"}, {"key", "encode"}, {"key", "decode"}, {"key", "flip", "1.2.3.4:5"}, {"key", "encode", "a", "b"},
    };
    for (const auto& args : usage) {
        const RunResult r = RunRarizu(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Try 'rarizu --help'"), std::string::npos);
    }
    // A text without "&CK=" has no address to print: an error, not a result.
    const RunResult r = RunRarizu({"key", "decode", "NK=abcdef"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Not a server key"), std::string::npos);
}
