// rarizu key, run as a process.
#include "../query/ChildProcess.h"
#include "serverlists/ServerKey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Arguments go straight to exec, so keys full of & and ` need no quoting.
RunResult RunRarizu(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {KORDAX_BIN_DIR "/rarizu"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r;
    r.status = ChildProcess::Run(argv, r.out, r.err);
    return r;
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
