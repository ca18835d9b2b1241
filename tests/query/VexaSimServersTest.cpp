// The simulator's servers file: every line a server of its own on a port the
// system picks, with its own answer, delay and losses.
#include "ChildProcess.h"
#include "TempAppDir.h"

#include <gtest/gtest.h>

#include <regex>

namespace {
const std::string kSim = std::string(KORDAX_BIN_DIR) + "/vexasim";

// "server ADDRESS:PORT" lines up to "ready".
std::vector<std::string> ServedAddresses(ChildProcess& sim) {
    std::vector<std::string> addresses;
    for (std::string line; sim.ReadLine(line, 10000) && line != "ready";)
        if (line.rfind("server ", 0) == 0)
            addresses.push_back(line.substr(7));
    return addresses;
}

// The query's JSON line for each address, in argument order.
std::vector<std::string> QueryOnce(const std::vector<std::string>& addresses) {
    std::vector<std::string> argv{std::string(KORDAX_BIN_DIR) + "/rarizu", "query", "--json", "--timeout", "1500"};
    argv.insert(argv.end(), addresses.begin(), addresses.end());
    std::string out, err;
    ChildProcess::Run(argv, out, err);
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(out.substr(at, nl - at));
    EXPECT_EQ(lines.size(), addresses.size()) << out << err;
    lines.resize(addresses.size());
    return lines;
}

int Ms(const std::string& json) {
    std::smatch m;
    return std::regex_search(json, m, std::regex("\"ms\":([0-9]+)")) ? std::stoi(m[1]) : -1;
}
}  // namespace

TEST(VexaSimServersTest, EachLineIsAServerWithItsOwnAnswerDelayAndLosses) {
    TempAppDir app;  // no settings: rarizu takes an ephemeral local port
    app.Write("servers.tsv",
              "# address\tname\tplayers\ttype\tdedicated\tversion\tdelay\tdrop-every\n"
              "127.0.0.2\tFrag Hall\t12/16\t5\t0\t1.3.0\t0\t0\n"
              "127.0.0.3\tSlow Lane\t2/8\t1\t0\t1.2.9\t250\t0\n"
              "\n"
              "127.0.0.2\tCoin Flip\t0/4\t0\t0\t1.0.0\t0\t2\n");
    ChildProcess sim({kSim, "--servers", app.Path() + "servers.tsv", "--lifetime", "60"});
    const std::vector<std::string> addresses = ServedAddresses(sim);
    ASSERT_EQ(addresses.size(), 3u) << sim.Out() << sim.Err();
    EXPECT_EQ(addresses[0].rfind("127.0.0.2:", 0), 0u);
    EXPECT_EQ(addresses[1].rfind("127.0.0.3:", 0), 0u);
    EXPECT_NE(addresses[0], addresses[2]);

    const auto first = QueryOnce(addresses);
    EXPECT_NE(first[0].find("\"name\":\"Frag Hall\",\"players\":\"12/16\",\"type\":\"CTF\""), std::string::npos)
        << first[0];
    EXPECT_NE(first[0].find("\"version\":\"01.03.00\""), std::string::npos) << first[0];
    EXPECT_NE(first[1].find("\"name\":\"Slow Lane\""), std::string::npos) << first[1];
    EXPECT_GE(Ms(first[1]), 250) << first[1];
    // The lossy server leaves its second query unanswered; the others answer again.
    EXPECT_NE(first[2].find("\"name\":\"Coin Flip\""), std::string::npos) << first[2];
    const auto second = QueryOnce(addresses);
    EXPECT_NE(second[0].find("\"answered\":true"), std::string::npos) << second[0];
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
    };
    for (const auto& c : cases) {
        app.Write("servers.tsv", c.line);
        std::string out, err;
        EXPECT_EQ(ChildProcess::Run({kSim, "--servers", app.Path() + "servers.tsv"}, out, err), 2) << c.line;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}
