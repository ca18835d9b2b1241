// rarizu ping as a user runs it: the binary, its output and exit status.
#include "../TempAppDir.h"
#include "NetLab.h"
#include "RawSockets.h"
#include "platform/IcmpSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The exit code, or -1 when the shell did not exit normally; out and err are captured from
// separate files.
struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened yields an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a shell command line (prefix, then rarizu with its arguments).
CommandRun Rarizu(const std::string& arguments, const std::string& prefix = "",
                  const std::string& binary = KORDAX_BIN_DIR "/rarizu") {
    // Named after the pid, so test processes running side by side never share these files.
    const std::string err = "/tmp/kx" + std::to_string(::getpid()) + "-stderr";
    const std::string out = "/tmp/kx" + std::to_string(::getpid()) + "-stdout";
    // With an empty prefix, Rarizu("--help") runs " BIN/rarizu --help >/tmp/kxPID-stdout
    // 2>/tmp/kxPID-stderr"; a prefix such as "ip netns exec kx4321l" runs it in a namespace.
    const int status = std::system((prefix + " " + binary + " " + arguments + " >" + out + " 2>" + err).c_str());
    CommandRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

}  // namespace

// Lines must come in argument order, one per host and nothing more; rfind(text, 0) == 0 tests that
// a line starts with text.
TEST(PingCommandTest, JsonLinesInArgumentOrder) {
    SKIP_WITHOUT_ICMP_SOCKETS();
    TempAppDir dir;  // no configuration: the built-in defaults
    const CommandRun r = Rarizu("ping --json --count 3 127.0.0.3 localhost 127.0.0.1");
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    for (const char* host : {"127.0.0.3", "localhost", "127.0.0.1"}) {
        ASSERT_TRUE(std::getline(lines, line)) << r.out;
        // Each line starts with the host and then min, so fields come in a fixed order.
        EXPECT_EQ(line.rfind(std::string("{\"host\":\"") + host + "\",\"min\":", 0), 0u) << line;
        EXPECT_NE(line.find(",\"count\":3,\"received\":3,\"lost\":0,\"loss_percent\":0,\"all_lost\":0}"),
                  std::string::npos)
            << line;
    }
    EXPECT_FALSE(std::getline(lines, line)) << r.out;
}

TEST(PingCommandTest, DefaultsComeFromTheConfiguration) {
    SKIP_WITHOUT_ICMP_SOCKETS();
    TempAppDir dir;
    // The CRLF, tab-indented form here and the single-line form below are both accepted.
    dir.Write("KordaxVuraza.cfg",
              "<CONFIGURATION>\r\n"
              "\t<CONFIG NAME = \"PingNumberOfPings\">\"2\"<\\CONFIG>\r\n"
              "\t<CONFIG NAME = \"PingNumberOfBytesInPing\">\"100\"<\\CONFIG>\r\n"
              "\t<CONFIG NAME = \"PingTimeOutPing\">\"500\"<\\CONFIG>\r\n"
              "<\\CONFIGURATION>\r\n");
    CommandRun r = Rarizu("ping 127.0.0.1");
    EXPECT_EQ(r.status, 0) << r.err;
    // Two requests come from the configuration; a --count given on the command line overrides it.
    EXPECT_NE(r.out.find(", 2 sent, 2 received, 0 lost (0 %)\n"), std::string::npos) << r.out;
    r = Rarizu("ping --count 5 127.0.0.1");
    EXPECT_NE(r.out.find(", 5 sent, 5 received, 0 lost (0 %)\n"), std::string::npos) << r.out;

    // A configured count of 0 ends with status 1 and the program's own message, unlike --count 0,
    // which fails as a usage error with status 2.
    dir.Write("KordaxVuraza.cfg", "<CONFIGURATION><CONFIG NAME = \"PingNumberOfPings\">\"0\"<\\CONFIG><\\CONFIGURATION>");
    r = Rarizu("ping 127.0.0.1");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "The number of pings must be at least 1 !\n");
}

TEST(PingCommandTest, WrongCommandLinesAndUnknownHosts) {
    // Command-line errors give status 2 and an unresolvable host gives 1; in every case stdout
    // stays empty.
    const struct {
        const char* arguments;
        int status;
        const char* err;
    } cases[] = {
        {"ping", 2, "rarizu: ping needs at least one HOST\n"},
        {"ping --count x 127.0.0.1", 2, "rarizu: --count wants a whole number from 1 to 65536, not 'x'\n"},
        {"ping --count 0 127.0.0.1", 2, "rarizu: --count wants a whole number from 1 to 65536, not '0'\n"},
        {"ping --count 65537 127.0.0.1", 2, "rarizu: --count wants a whole number from 1 to 65536, not '65537'\n"},
        {"ping --timeout 0 127.0.0.1", 2, "rarizu: --timeout wants a whole number from 1 to 3600000, not '0'\n"},
        {"ping --size 65508 127.0.0.1", 2, "rarizu: --size wants a whole number from 0 to 65507, not '65508'\n"},
        {"ping --ttl 3 127.0.0.1", 2, "rarizu: unknown option --ttl\n"},
        {"ping no.such.host.invalid", 1, "Unable to resolve host: no.such.host.invalid !\n"},
    };
    // The help names the ranges that the checks hold.
    EXPECT_NE(Rarizu("--help").out.find("N requests per host from 1 to 65536, BYTES of payload from 0 to\n"
                                        "      65507, MS from 1 to 3600000 for each request."),
              std::string::npos);
    TempAppDir dir;
    for (const auto& c : cases) {
        const CommandRun r = Rarizu(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments;
        // Only the start of stderr is compared, so more text may follow the expected message.
        EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
    }
}

// Every command has a help of its own, which ends well; the whole help holds
// them all, and the version is the program's.
TEST(PingCommandTest, EachCommandsHelpAndTheVersion) {
    // Each command's help must be reachable in three forms and start with "Usage:\n  COMMAND ".
    const std::string whole = Rarizu("--help").out;
    for (const char* command : {"ping", "trace", "query", "key", "lists", "update", "fetch"}) {
        SCOPED_TRACE(command);
        for (const std::string& asked : {std::string(command) + " --help", std::string(command) + " -h",
                                         "help " + std::string(command)}) {
            const CommandRun r = Rarizu(asked);
            EXPECT_EQ(r.status, 0) << asked << ": " << r.err;
            EXPECT_EQ(r.out.rfind(std::string("Usage:\n  ") + command + " ", 0), 0u) << r.out;
            EXPECT_NE(r.out.find("Exit status:"), std::string::npos);
        }
        const std::string own = Rarizu(std::string(command) + " --help").out;
        // Skipping the 7 characters of "Usage:\n", e.g. "Usage:\n  ping …Exit status:" gives "
        // ping …", which must appear word for word in the whole help.
        const std::string section = own.substr(7, own.find("Exit status:") - 7);  // after "Usage:\n"
        EXPECT_NE(whole.find(section), std::string::npos) << section;
    }
    const CommandRun version = Rarizu("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("rarizu (Kordax Rarizu) ", 0), 0u) << version.out;
}

TEST(PingCommandTest, AnUnknownHostLeavesTheOthersMeasured) {
    SKIP_WITHOUT_ICMP_SOCKETS();
    TempAppDir dir;
    // The unresolved host is reported on stderr, but both others are still measured, giving
    // exactly two lines in argument order.
    const CommandRun r = Rarizu("ping --count 2 127.0.0.1 no.such.host.invalid 127.0.0.2");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Unable to resolve host: no.such.host.invalid !\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    EXPECT_EQ(r.out.rfind("127.0.0.1: min ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n127.0.0.2: min "), std::string::npos) << r.out;
}

TEST(PingCommandTest, HostsAreMeasuredTogetherAndASilentOneFails) {
    if (const std::string why = NetLab::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    TempAppDir dir;
    NetLab lab;
    const std::string ns = lab.AddNamespace("l");
    // Every loopback host is answered by the responder after 25 ms; requests
    // to 10.9.0.1 are dropped on the way in, so that host stays silent.
    lab.Exec(ns, "sysctl -qw net.ipv4.icmp_echo_ignore_all=1");
    lab.Exec(ns, "ip addr add 10.9.0.1/32 dev lo");
    lab.Exec(ns, "nft add table ip kx");
    lab.Exec(ns, "nft 'add chain ip kx in { type filter hook input priority 0 ; }'");
    lab.Exec(ns, "nft add rule ip kx in ip daddr 10.9.0.1 icmp type echo-request drop");
    lab.StartResponder(ns, "--delay 25");

    // The prefix runs rarizu inside the namespace, where the six hosts live.
    CommandRun r = Rarizu("ping --count 4 --timeout 300 127.0.0.1 127.0.0.2 10.9.0.1 127.0.0.3 127.0.0.4 127.0.0.5",
                   "ip netns exec " + ns);
    EXPECT_EQ(r.status, 1) << r.err;
    // Each answered host has a minimum of 25 ms; on a busy machine a few
    // answers are scheduled some ms late, which shows in max and avg.
    std::string pattern;
    for (const char* host : {"127.0.0.1", "127.0.0.2", "10.9.0.1", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
        pattern += std::regex_replace(host, std::regex("\\."), "\\.") +
                   (host == std::string("10.9.0.1") ? std::string(": no answer, 4 sent, 0 received, 4 lost \\(100 %\\)\n")
                                                    : std::string(": min 25 ms, max (2[5-9]|3[0-5]) ms, avg 2[5-7] ms, 4 sent, "
                                                                  "4 received, 0 lost \\(0 %\\)\n"));
    EXPECT_TRUE(std::regex_match(r.out, std::regex(pattern))) << r.out;

    r = Rarizu("ping --json --count 2 --timeout 200 10.9.0.1", "ip netns exec " + ns);
    EXPECT_EQ(r.status, 1);
    // A host with no answer shows -1 for every time, and all_lost is 1.
    EXPECT_EQ(r.out, "{\"host\":\"10.9.0.1\",\"min\":-1,\"max\":-1,\"avg\":-1,\"count\":2,\"received\":0,"
                     "\"lost\":2,\"loss_percent\":100,\"all_lost\":1}\n");
}
