// rarizu query run as a process against the simulator.
#include "ChildProcess.h"
#include "TempAppDir.h"
#include "platform/UdpSocket.h"

#include <gtest/gtest.h>

#include <regex>

namespace {
std::string Rarizu() {
    return std::string(KORDAX_BIN_DIR) + "/rarizu";
}

std::string At(uint16_t port) {
    return "127.0.0.1:" + std::to_string(port);
}

// Only newline-terminated lines count: "a\nb" gives just "a".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(text.substr(at, nl - at));
    return lines;
}

struct Outcome {
    int code = -1;
    std::string out, err;
};

// Run's default 10 s limit applies; a query still running then reports code -1.
Outcome Query(const std::vector<std::string>& args) {
    Outcome r;
    std::vector<std::string> argv{Rarizu(), "query"};
    argv.insert(argv.end(), args.begin(), args.end());
    r.code = ChildProcess::Run(argv, r.out, r.err);
    return r;
}

// A port nobody answers on: held by a socket that never replies.
struct SilentPort {
    // Bound to a system-chosen port and never read, so a query sent here gets no reply.
    SilentPort() {
        socket.Open();
        socket.Bind(0, 0);
    }
    uint16_t Port() const { return socket.LocalPort(); }
    UdpSocket socket;
};
}  // namespace

// Output lines follow the argument order, including the target that never answers, and one silent
// target makes the exit code 1. A name comes back as typed ("localhost:PORT"), an empty name shows
// as "---", type 42 as "?", and each version part has at least two digits: 1.2.3 prints as
// 01.02.03 and 123.0.0 as 123.00.00.
TEST(QueryCommandTest, JsonLinesFollowTheArgumentsWithTheCellTexts) {
    TempAppDir app;  // no settings file: an ephemeral local port
    VexaSimulator dm({"--port", "0", "--name", "<FONT>A&~1Base", "--players", "3", "--max", "8", "--dedicated",
                      "0", "--type", "1", "--version", "1.2.3"});
    VexaSimulator coop({"--port", "0", "--name", "", "--type", "42", "--players", "0", "--max", "4", "--dedicated",
                        "1", "--version", "123.0.0"});
    SilentPort silent;
    const Outcome r = Query({"--json", "--timeout", "300", At(dm.Ports()[0]), At(silent.Port()),
                         "localhost:" + std::to_string(coop.Ports()[0])});
    EXPECT_EQ(r.code, 1) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    // The round-trip time varies, so it is replaced by T before comparing.
    const std::regex ms("\"ms\":[0-9]+,");
    EXPECT_EQ(std::regex_replace(lines[0], ms, "\"ms\":T,"),
              "{\"address\":\"" + At(dm.Ports()[0]) +
                  "\",\"answered\":true,\"ms\":T,\"name\":\"A Base\",\"players\":\"3/8\",\"type\":\"DM\","
                  "\"dedicated\":\"No\",\"version\":\"01.02.03\"}");
    // A target with no answer has "ms" null and every text field empty.
    EXPECT_EQ(lines[1], "{\"address\":\"" + At(silent.Port()) +
                            "\",\"answered\":false,\"ms\":null,\"name\":\"\",\"players\":\"\",\"type\":\"\","
                            "\"dedicated\":\"\",\"version\":\"\"}");
    EXPECT_EQ(std::regex_replace(lines[2], ms, "\"ms\":T,"),
              "{\"address\":\"localhost:" + std::to_string(coop.Ports()[0]) +
                  "\",\"answered\":true,\"ms\":T,\"name\":\"---\",\"players\":\"0/4\",\"type\":\"?\","
                  "\"dedicated\":\"Yes\",\"version\":\"123.00.00\"}");
}

TEST(QueryCommandTest, TextLinesAndExitZeroWhenAllAnswer) {
    TempAppDir app;
    // The ports are queried in reverse order to show that the lines follow the arguments; the
    // expected name has %p replaced by the answering port, and type 5 is CTF.
    VexaSimulator sim({"--port", "0", "--port", "0", "--name", "Sim %p", "--type", "5"});
    const Outcome r = Query({At(sim.Ports()[1]), At(sim.Ports()[0])});
    EXPECT_EQ(r.code, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const uint16_t port = sim.Ports()[1 - i];
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(At(port) + ": [0-9]+ ms, name \"Sim " +
                                                          std::to_string(port) +
                                                          "\", players 4/16, type CTF, dedicated Yes, "
                                                          "version 01.02.03")))
            << lines[i];
    }
}

// A hostile server's name must not reach the terminal as escape sequences:
// C0, DEL and C1 controls (Latin-1 byte or UTF-8) are printed as \xNN,
// letters of either kind as they came. An overlong form or a surrogate is
// not UTF-8: its bytes are taken one by one, so a raw CSI (0x9B) inside one
// is escaped too.
TEST(QueryCommandTest, ControlCharactersFromTheNetworkAreEscapedInText) {
    TempAppDir app;
    VexaSimulator sim({"--port", "0", "--name", "\x1b]0;\x07\x9b" "2J\xc2\x9b\x7f\xe9\xc3\x9c!"});
    VexaSimulator malformed({"--port", "0", "--name", "\xe0\x80\x9b\xed\xa0\x80"});
    const Outcome r = Query({At(sim.Ports()[0]), At(malformed.Ports()[0])});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("name \"\\x1b]0;\\x07\\x9b" "2J\\xc2\\x9b\\x7f\xe9\xc3\x9c!\", "), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("name \"\xe0\\x80\\x9b\xed\xa0\\x80\", "), std::string::npos) << r.out;
}

// JSON escapes as JSON wants: a backslash, control characters and letters
// beyond ASCII (a Latin-1 byte read as its letter), plain text as it is.
TEST(QueryCommandTest, JsonEscapesWhatTheNetworkSends) {
    TempAppDir app;
    VexaSimulator sim({"--port", "0", "--name", "a\\b\x1b\x7f\xe9z"});
    const Outcome r = Query({"--json", At(sim.Ports()[0])});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(",\"name\":\"a\\\\b\\u001b\\u007f\\u00e9z\","), std::string::npos) << r.out;
}

// An answer from another port than the one asked, or one of the wrong size (265 bytes), is
// reported as "no answer", and the exit code is 1.
TEST(QueryCommandTest, AnswersThatDoNotMatchTheTargetCountAsMissing) {
    TempAppDir app;
    VexaSimulator otherPort({"--port", "0", "--reply-port", "0"});
    VexaSimulator broken({"--port", "0", "--answer-size", "265"});
    const Outcome r = Query({"--timeout", "300", At(otherPort.Ports()[0]), At(broken.Ports()[0])});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, At(otherPort.Ports()[0]) + ": no answer\n" + At(broken.Ports()[0]) + ": no answer\n");
}

// With --verbose the simulator prints one line per query naming its source address, read here in
// the order of the two runs: first from the option, then from the settings file.
TEST(QueryCommandTest, LocalPortFromOptionOrSettings) {
    TempAppDir app;
    VexaSimulator sim({"--port", "0", "--verbose"});
    const uint16_t fromOption = FreeUdpPort();
    EXPECT_EQ(Query({"--local-port", std::to_string(fromOption), At(sim.Ports()[0])}).code, 0);
    const uint16_t fromSettings = FreeUdpPort();
    app.Write("KordaxVuraza.cfg", "<CONFIGURATION>\r\n\t<CONFIG NAME = \"DefaultPort\">\"" +
                                      std::to_string(fromSettings) + "\"<\\CONFIG>\r\n<\\CONFIGURATION>\r\n");
    EXPECT_EQ(Query({At(sim.Ports()[0])}).code, 0);

    std::string line;
    for (const uint16_t expected : {fromOption, fromSettings}) {
        ASSERT_TRUE(sim.Process().ReadLine(line, 2000));
        EXPECT_NE(line.find(" from 127.0.0.1:" + std::to_string(expected)), std::string::npos) << line;
    }
}

// Each of these is a usage error: no target, no port, no host, port 0 or above 65535, a signed
// port, a timeout that is no number, a local port above 65535, an unknown option. They exit 2 and
// print nothing on standard output.
TEST(QueryCommandTest, WrongCommandLinesExitTwoAndRuntimeErrorsOne) {
    TempAppDir app;
    const std::vector<std::string> usage[] = {
        {},
        {"127.0.0.1"},
        {":27888"},
        {"127.0.0.1:0"},
        {"127.0.0.1:65536"},
        {"127.0.0.1:+80"},
        {"--timeout", "soon", "127.0.0.1:9"},
        {"--local-port", "70000", "127.0.0.1:9"},
        {"--bogus", "127.0.0.1:9"},
    };
    for (const auto& args : usage) {
        const Outcome r = Query(args);
        EXPECT_EQ(r.code, 2) << (args.empty() ? "(none)" : args.back());
        EXPECT_TRUE(r.out.empty());
    }

    SilentPort busy;
    // The SilentPort still holds this port, so the bind fails; 98 is the errno value EADDRINUSE on
    // Linux.
    const Outcome bind = Query({"--local-port", std::to_string(busy.Port()), "127.0.0.1:9"});
    EXPECT_EQ(bind.code, 1);
    EXPECT_EQ(bind.err, "Unable to bind the local port " + std::to_string(busy.Port()) + " !\nError: 98\n");
    // A name under .invalid never resolves, giving exit 1 with the host named on standard error.
    const Outcome resolve = Query({"nosuch.invalid:9"});
    EXPECT_EQ(resolve.code, 1);
    EXPECT_EQ(resolve.err, "Unable to resolve host nosuch.invalid !\n");
}
