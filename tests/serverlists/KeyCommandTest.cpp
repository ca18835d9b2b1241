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

// "--" ends the options: what follows is an operand even when it starts with
// "-", and options before it still count. (Outputs compared by their start.)
TEST(KeyCommandTest, DoubleDashEndsTheOptions) {
    const std::string twoLists = KORDAX_SOURCE_DIR "/tests/data/serverlists/two_lists.cfg";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"key", "encode", "--", "-x:1"}, 0, EncodeServerKey("-x:1") + "\n", ""},
        {{"key", "--", "encode", "--json"}, 0, EncodeServerKey("--json") + "\n", ""},
        {{"key", "encode", "--", "--help"}, 0, EncodeServerKey("--help") + "\n", ""},  // no help after "--"
        {{"key", "encode", "--json"}, 2, "", "rarizu: unknown option --json\n"},
        {{"lists", "--", "--json"}, 1, "", "Could not open file: --json\n"},
        {{"lists", "--json", twoLists, "--"}, 0, "{\"list\":\"Clan wars\"", ""},
        {{"lists", "--", "a", "--"}, 2, "", "rarizu: lists wants exactly one FILE\n"},  // only the first ends them
        {{"lists", twoLists, "--save-to", "--", "x"}, 2, "", "rarizu: --save-to needs a value\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = RunRarizu(c.args);
        const std::string line = ::testing::PrintToString(c.args);
        EXPECT_EQ(r.status, c.status) << line << ": " << r.err;
        EXPECT_EQ(c.out.empty() ? r.out : r.out.substr(0, c.out.size()), c.out) << line;
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << line;
    }
}
