// rarizu watch run as a process against the simulator, whose servers change
// while it watches: the servers file rewritten, then read again on SIGHUP.
#include "ChildProcess.h"
#include "TempAppDir.h"
#include "TextLines.h"
#include "platform/IcmpSocket.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>

namespace {
const std::string kRarizu = std::string(KORDAX_BIN_DIR) + "/rarizu";

// A line of the simulator's servers file: a dedicated server on 127.0.0.1.
std::string ServerLine(const std::string& players, const std::string& state = "up",
                       const std::string& name = "Watched") {
    return "127.0.0.1\t" + name + "\t" + players + "\t1\t1\t1.2.3\t0\t0\t" + state + "\n";
}

std::vector<std::string> Watch(const std::vector<std::string>& options, const std::string& server) {
    std::vector<std::string> argv{kRarizu, "watch", "--interval", "200", "--json"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(server);
    return argv;
}

// The echo's figures of a line: numbers where this machine gives rarizu an
// ICMP socket, else unknown.
std::string EchoFigures() {
    return ProbeIcmpSocket() == 0 ? R"("min":\d+,"avg":\d+,"max_ms":\d+,"loss_percent":0)"
                                  : R"("min":null,"avg":null,"max_ms":null,"loss_percent":null)";
}
}  // namespace

TEST(WatchCommandTest, UntilFreeEndsInTheRoundAFullServerHasRoomAgain) {
    TempAppDir app;  // no settings: the defaults
    app.Write("servers.tsv", ServerLine("16/16"));
    VexaSimulator sim({"--servers", app.Path() + "servers.tsv"});
    ASSERT_EQ(sim.Servers().size(), 1u);
    const std::string server = sim.Servers()[0];
    ChildProcess watch(Watch({"--until", "free"}, server));
    std::string line;
    ASSERT_TRUE(watch.ReadLine(line, 5000)) << watch.Err();
    const std::string port = server.substr(server.find(':') + 1);
    auto round = [&](const std::string& players) {
        return std::regex(R"(\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","host":"127\.0\.0\.1","port":)" + port +
                          R"(,"name":"Watched",)" + players + R"(,"ms":\d+,)" + EchoFigures() +
                          R"(,"answered":true\})");
    };
    EXPECT_TRUE(std::regex_match(line, round(R"("players":16,"max":16)"))) << line;

    app.Write("servers.tsv", ServerLine("15/16"));
    ASSERT_TRUE(sim.Reload());
    int code = -1;
    ASSERT_TRUE(watch.Wait(5000, code)) << watch.Out();
    EXPECT_EQ(code, 0) << watch.Err();
    const auto lines = Lines(watch.Out());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines.back(), round(R"("players":15,"max":16)"))) << lines.back();
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], round(R"("players":16,"max":16)"))) << lines[i];
}

// --until up waits for a server that is down to answer; a condition met at
// once ends the first round; --count ends after N rounds, with exit status 1
// when the condition was never met (without one: when a server did not answer).
TEST(WatchCommandTest, EndsWhenTheConditionIsMetOrAfterCountRounds) {
    const struct {
        const char* what;
        std::string startsAs;  // the server's line at the start
        std::vector<std::string> options;
        std::string thenAs;  // its line after the first round, if it changes
        int code;
        size_t rounds;  // 0: as many as it takes
        const char* lastHas;
    } cases[] = {
        {"up once it answers", ServerLine("4/16", "down"), {"--until", "up"}, ServerLine("4/16"), 0, 0,
         R"("players":4,"max":16,)"},
        {"free at once", ServerLine("4/16"), {"--until", "free"}, "", 0, 1, R"("players":4,"max":16,)"},
        {"never free", ServerLine("16/16"), {"--until", "free", "--count", "2"}, "", 1, 2, R"("players":16,)"},
        {"never up", ServerLine("4/16", "down"), {"--until", "up", "--count", "2"}, "", 1, 2,
         R"("name":null,"players":null,"max":null,"ms":null,)"},
        {"counted, all answered", ServerLine("16/16"), {"--count", "2"}, "", 0, 2, R"("answered":true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempAppDir app;
        app.Write("servers.tsv", c.startsAs);
        VexaSimulator sim({"--servers", app.Path() + "servers.tsv"});
        ASSERT_EQ(sim.Servers().size(), 1u);
        ChildProcess watch(Watch(c.options, sim.Servers()[0]));
        if (!c.thenAs.empty()) {
            std::string line;
            ASSERT_TRUE(watch.ReadLine(line, 5000)) << watch.Err();
            EXPECT_NE(line.find("\"answered\":false"), std::string::npos) << line;
            app.Write("servers.tsv", c.thenAs);
            ASSERT_TRUE(sim.Reload());
        }
        int code = -1;
        ASSERT_TRUE(watch.Wait(8000, code)) << watch.Out();
        EXPECT_EQ(code, c.code) << watch.Err();
        const auto lines = Lines(watch.Out());
        ASSERT_FALSE(lines.empty());
        if (c.rounds) {
            EXPECT_EQ(lines.size(), c.rounds) << watch.Out();
        }
        EXPECT_NE(lines.back().find(c.lastHas), std::string::npos) << lines.back();
    }
}

// Text lines escape what the servers send; SIGINT ends the watch once the
// round under way is printed whole.
TEST(WatchCommandTest, TextLinesRoundByRoundUntilInterrupted) {
    TempAppDir app;
    app.Write("servers.tsv", ServerLine("3/8", "up", "\x1b[2JCls") + ServerLine("0/8", "down"));
    VexaSimulator sim({"--servers", app.Path() + "servers.tsv"});
    ASSERT_EQ(sim.Servers().size(), 2u);
    ChildProcess watch({kRarizu, "watch", "--interval", "100", sim.Servers()[0], sim.Servers()[1]});
    const std::string echo = ProbeIcmpSocket() == 0 ? ", echo \\d+ ms" : "";
    const std::string time = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )";
    std::string line;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(watch.ReadLine(line, 5000)) << watch.Err();
        EXPECT_TRUE(std::regex_match(line, std::regex(time + sim.Servers()[0] +
                                                      R"(: \d+ ms, name "\\x1b\[2JCls", players 3/8)" + echo)))
            << line;
        ASSERT_TRUE(watch.ReadLine(line, 5000)) << watch.Err();
        EXPECT_TRUE(std::regex_match(line, std::regex(time + sim.Servers()[1] + ": no answer" + echo))) << line;
    }
    ::kill(watch.Pid(), SIGINT);
    int code = -1;
    ASSERT_TRUE(watch.Wait(3000, code));
    EXPECT_EQ(code, 1) << watch.Err();  // the server that is down answered no round
    EXPECT_EQ(Lines(watch.Out()).size() % 2, 0u) << watch.Out();
    EXPECT_EQ(watch.Out().back(), '\n');
}

TEST(WatchCommandTest, WrongCommandLinesExitTwo) {
    TempAppDir app;
    const std::vector<std::string> usage[] = {
        {},
        {"127.0.0.1"},
        {"--interval", "99", "127.0.0.1:9"},
        {"--count", "0", "127.0.0.1:9"},
        {"--until", "full", "127.0.0.1:9"},
        {"--bogus", "127.0.0.1:9"},
    };
    for (const auto& args : usage) {
        std::vector<std::string> argv{kRarizu, "watch"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string out, err;
        EXPECT_EQ(ChildProcess::Run(argv, out, err), 2) << (args.empty() ? "(none)" : args.front());
        EXPECT_EQ(out, "");
    }
}
