// The simulator's servers file: every line a server of its own on a port the
// system picks, with its own answer, delay and losses, read again on SIGHUP.
#include "ChildProcess.h"
#include "TempAppDir.h"

#include <gtest/gtest.h>

#include <regex>

namespace {
// The simulator binary in the build's binary directory, run directly when only its exit status and
// errors matter.
const std::string kSim = std::string(KORDAX_BIN_DIR) + "/vexasim";

// The query's JSON line for each address, in argument order.
std::vector<std::string> QueryOnce(const std::vector<std::string>& addresses) {
    // Runs the rarizu query command once for all addresses with a 1500 ms time-out, which outlasts
    // the slow server's 250 ms delay.
    std::vector<std::string> argv{std::string(KORDAX_BIN_DIR) + "/rarizu", "query", "--json", "--timeout", "1500"};
    argv.insert(argv.end(), addresses.begin(), addresses.end());
    std::string out, err;
    ChildProcess::Run(argv, out, err);
    std::vector<std::string> lines;
    // Splits the output at each newline; anything after the last newline is dropped.
    for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(out.substr(at, nl - at));
    EXPECT_EQ(lines.size(), addresses.size()) << out << err;
    // Padding or cutting to one line per address keeps the tests' indexing in range even when the
    // count check above failed.
    lines.resize(addresses.size());
    return lines;
}

int Ms(const std::string& json) {
    std::smatch m;
    // Reads the "ms" number from a JSON line, or -1 when there is none.
    return std::regex_search(json, m, std::regex("\"ms\":([0-9]+)")) ? std::stoi(m[1]) : -1;
}
}  // namespace

TEST(VexaSimServersTest, EachLineIsAServerWithItsOwnAnswerDelayAndLosses) {
    TempAppDir app;  // no settings: rarizu takes an ephemeral local port
    // Five lines give three servers, since the comment line and the blank line are skipped; each
    // server line holds eight tab-separated fields in the header's order.
    app.Write("servers.tsv",
              "# address\tname\tplayers\ttype\tdedicated\tversion\tdelay\tdrop-every\n"
              "127.0.0.2\tFrag Hall\t12/16\t5\t0\t1.3.0\t0\t0\n"
              "127.0.0.3\tSlow Lane\t2/8\t1\t0\t1.2.9\t250\t0\n"
              "\n"
              "127.0.0.2\tCoin Flip\t0/4\t0\t0\t1.0.0\t0\t2\n");
    VexaSimulator sim({"--servers", app.Path() + "servers.tsv"});
    const std::vector<std::string>& addresses = sim.Servers();
    ASSERT_EQ(addresses.size(), 3u);
    EXPECT_EQ(addresses[0].rfind("127.0.0.2:", 0), 0u);
    EXPECT_EQ(addresses[1].rfind("127.0.0.3:", 0), 0u);
    EXPECT_NE(addresses[0], addresses[2]);

    const auto first = QueryOnce(addresses);
    // Type code 5 shows as "CTF" in the query's JSON, and version 1.3.0 as 01.03.00.
    EXPECT_NE(first[0].find("\"name\":\"Frag Hall\",\"players\":\"12/16\",\"type\":\"CTF\""), std::string::npos)
        << first[0];
    EXPECT_NE(first[0].find("\"version\":\"01.03.00\""), std::string::npos) << first[0];
    EXPECT_NE(first[1].find("\"name\":\"Slow Lane\""), std::string::npos) << first[1];
    // The 250 ms delay shows in the measured time.
    EXPECT_GE(Ms(first[1]), 250) << first[1];
    // The lossy server leaves its second query unanswered; the others answer again.
    EXPECT_NE(first[2].find("\"name\":\"Coin Flip\""), std::string::npos) << first[2];
    const auto second = QueryOnce(addresses);
    EXPECT_NE(second[0].find("\"answered\":true"), std::string::npos) << second[0];
    // With drop-every 2 the second query to Coin Flip goes unanswered, while Frag Hall answers
    // again.
    EXPECT_NE(second[2].find("\"answered\":false"), std::string::npos) << second[2];
}

TEST(VexaSimServersTest, AMalformedLineIsAWrongCommandLineNamingTheLine) {
    TempAppDir app;
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"127.0.0.2\tOnly three\t1/2\n", "line 1: wants 8 fields"},
        {"10.0.0.1\tAway\t1/2\t1\t1\t1.0.0\t0\t0\n", "line 1: the address must be in 127.0.0.0/8"},
        {"127.0.0.2\tNo max\t3\t1\t1\t1.0.0\t0\t0\n", "line 1: players are written PLAYERS/MAX"},
        {"127.0.0.2\tBad version\t1/2\t1\t1\t1.0\t0\t0\n", "line 1: the version is A.B.C"},
        {"127.0.0.2\tHalf up\t1/2\t1\t1\t1.0.0\t0\t0\tsoon\n", "line 1: the last field is up or down"},
    };
    for (const auto& c : cases) {
        app.Write("servers.tsv", c.line);
        std::string out, err;
        EXPECT_EQ(ChildProcess::Run({kSim, "--servers", app.Path() + "servers.tsv"}, out, err), 2) << c.line;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

// On SIGHUP every line's settings go to the server already serving it, at the
// same port; files that no longer fit change nothing.
TEST(VexaSimServersTest, AReloadGivesEveryServerItsLineAnewOrChangesNothing) {
    TempAppDir app;
    const std::string a = "127.0.0.2\tFull House\t16/16\t1\t1\t1.2.3\t0\t0\n";
    const std::string c = "127.0.0.2\tLeaving\t3/8\t1\t0\t1.2.3\t0\t0\tup\n";
    app.Write("servers.tsv", a + "127.0.0.3\tComing\t0/8\t1\t0\t1.2.3\t0\t0\tdown\n" + c);
    VexaSimulator sim({"--servers", app.Path() + "servers.tsv"});
    ASSERT_EQ(sim.Servers().size(), 3u);

    const struct {
        std::string file;
        const char* says;
    } unfit[] = {
        {a + c, "must hold 3 servers, as at the start, not 2"},
        {a + "127.0.0.4\tComing\t0/8\t1\t0\t1.2.3\t0\t0\tup\n" + c, "server 2 of the servers files moved"},
        {a + "127.0.0.3\tComing\t0/8\t1\t0\t1.2.3\t0\t0\tlater\n" + c, "line 2: the last field is up or down"},
    };
    // Each unfit file is refused: fewer servers than at the start, a server at another address, or
    // a bad ninth field; Reload reports the failure and stderr gives the reason.
    for (const auto& u : unfit) {
        app.Write("servers.tsv", u.file);
        EXPECT_FALSE(sim.Reload()) << u.says;
        EXPECT_NE(sim.Process().Err().find(u.says), std::string::npos) << sim.Process().Err();
    }
    // After the refusals every server still answers as the first file said, and the down one still
    // does not answer.
    const auto unchanged = QueryOnce(sim.Servers());
    EXPECT_NE(unchanged[0].find("\"players\":\"16/16\""), std::string::npos) << unchanged[0];
    EXPECT_NE(unchanged[1].find("\"answered\":false"), std::string::npos) << unchanged[1];
    EXPECT_NE(unchanged[2].find("\"name\":\"Leaving\""), std::string::npos) << unchanged[2];

    // The same three servers at the same addresses, with one player count changed and the up and
    // down marks swapped.
    app.Write("servers.tsv", "127.0.0.2\tFull House\t15/16\t1\t1\t1.2.3\t0\t0\n"
                             "127.0.0.3\tComing\t1/8\t1\t0\t1.2.3\t0\t0\tup\n"
                             "127.0.0.2\tLeaving\t3/8\t1\t0\t1.2.3\t0\t0\tdown\n");
    ASSERT_TRUE(sim.Reload());
    // The addresses taken at the start are reused, so the ports were kept, and each server now
    // answers by its new line.
    const auto changed = QueryOnce(sim.Servers());
    EXPECT_NE(changed[0].find("\"players\":\"15/16\""), std::string::npos) << changed[0];
    EXPECT_NE(changed[1].find("\"name\":\"Coming\",\"players\":\"1/8\""), std::string::npos) << changed[1];
    EXPECT_NE(changed[2].find("\"answered\":false"), std::string::npos) << changed[2];
}
