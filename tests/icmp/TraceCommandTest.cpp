// rarizu trace as a user runs it, inside a chain of network namespaces:
// the printed report, its JSON, names from the namespace's hosts file, and
// the exit status; compared with traceroute on the same chain. With cycles,
// the per-hop report and its JSON lines.
#include "../TempAppDir.h"
#include "../TextLines.h"
#include "TraceLab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <sstream>
#include <vector>

namespace {
// KORDAX_BIN_DIR has to be a string literal, since it is joined to the path by literal
// concatenation; every test runs this binary inside a namespace through NetLab::Output.
const std::string kRarizu = KORDAX_BIN_DIR "/rarizu";

// The fixed-width row's cells, blanks removed: Hop, Min, Max, Avg, Range, Loss, IP, Name.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    auto cell = [&](size_t at, size_t width) {
        // A row that ends before a cell's start gives an empty cell, so the vector always has
        // eight entries and indexing up to 7 stays in range; substr clamps a width that runs past
        // the end.
        std::string text = line.size() > at ? line.substr(at, width) : "";
        // Only trailing blanks go; an all-blank cell becomes empty because npos + 1 wraps to 0.
        text.erase(text.find_last_not_of(' ') + 1);
        cells.push_back(text);
    };
    // Six 6-wide cells fill columns 0 to 35 (Hop, Min, Max, Avg, Range, Loss), the IP takes 18
    // characters from 36, and the name runs from 54 to the end of the line, matching where the
    // header's titles start.
    for (size_t column = 0; column < 6; ++column)
        cell(column * 6, 6);
    cell(36, 18);
    cell(54, std::string::npos);
    return cells;
}

// The hop addresses traceroute -I finds, in hop order.
std::vector<std::string> TracerouteHops(NetLab& lab, const std::string& ns, const std::string& target) {
    // -I probes with ICMP echo as the trace does, -n keeps numeric addresses, and -q 1 -w 1 sends
    // one probe per hop and waits up to a second for it.
    const std::string out = lab.Output(ns, "traceroute -I -n -q 1 -w 1 " + target);
    std::vector<std::string> hops;
    // Captures the hop number's first address; the banner and rows of a silent hop hold no leading
    // number and address, so they are skipped and the list can be shorter than the hop count.
    const std::regex hop(R"(^\s*\d+\s+(\d+\.\d+\.\d+\.\d+))");
    for (const std::string& line : Lines(out)) {
        std::smatch m;
        if (std::regex_search(line, m, hop))
            hops.push_back(m[1]);
    }
    return hops;
}

// Contents of KordaxVuraza.cfg, which the tests write into a TempAppDir: the pings per hop and the
// resolve flag vary, the 500 ms ping time-out is fixed, and every line ends in CRLF.
std::string Config(int pings, int resolve) {
    return "<CONFIGURATION>\r\n"
           "\t<CONFIG NAME = \"TraceNumberOfPings\">\"" + std::to_string(pings) + "\"<\\CONFIG>\r\n"
           "\t<CONFIG NAME = \"TraceTimeOutPing\">\"500\"<\\CONFIG>\r\n"
           "\t<CONFIG NAME = \"TraceResolveNames\">\"" + std::to_string(resolve) + "\"<\\CONFIG>\r\n"
           "<\\CONFIGURATION>\r\n";
}
}  // namespace

TEST(TraceCommandTest, ReportListsBothRoutersAndTheServerAsTracerouteDoes) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    TempAppDir dir;
    // Three pings and no name resolution; the banner's ping count and the "<Not Resolved>" names
    // below show the file was read.
    dir.Write("KordaxVuraza.cfg", Config(3, 0));
    // The server counts the requests that reach it: three, each with TTL 1
    // left of its 3, and with sequence 206, 207, 208 (the numbers run on
    // from 200 through the hops) stored low byte first (nft reads the field
    // high byte first).
    net.lab.Exec(net.server, "nft add table ip kxseq");
    net.lab.Exec(net.server, "nft 'add chain ip kxseq in { type filter hook input priority 0 ; }'");
    // The first rule counts every echo request that reaches the server, the second only those with
    // TTL 1 and one of the trace's three sequence numbers, so two equal counts mean no other
    // request got there.
    net.lab.Exec(net.server, "nft add rule ip kxseq in icmp type echo-request counter");
    net.lab.Exec(net.server,
                 "nft add rule ip kxseq in ip ttl 1 icmp type echo-request icmp sequence '{ 52736, 52992, 53248 }' "
                 "counter");

    int status = -1;
    const std::string out = net.lab.Output(net.client, kRarizu + " trace 10.3.0.2", &status);
    EXPECT_EQ(status, 0) << out;
    const std::vector<std::string> lines = Lines(out);
    // Banner, column header, one row per hop (two routers and the server), and the closing line.
    ASSERT_EQ(lines.size(), 6u) << out;
    EXPECT_EQ(lines[0],
              "Tracing route to 10.3.0.2 over a maximum of 30 hops, pinging each hop 3 times with 32 bytes of data.");
    EXPECT_EQ(lines[1], "Hop   Min   Max   Avg   Range Loss  IP                Name");

    // Read before traceroute adds requests of its own.
    const std::string counters = net.lab.Output(net.server, "nft list table ip kxseq");
    const std::regex counter(R"(counter packets (\d+))");
    std::vector<std::string> counts;
    // Counters are listed in rule order, so the first entry counts all requests and the second the
    // matching ones.
    for (std::sregex_iterator it(counters.begin(), counters.end(), counter), end; it != end; ++it)
        counts.push_back((*it)[1]);
    EXPECT_EQ(counts, (std::vector<std::string>{"3", "3"})) << counters;

    const std::vector<std::string> expected = TracerouteHops(net.lab, net.client, "10.3.0.2");
    // The chain itself is asserted first, so a wrong row below points at the program rather than
    // at the lab.
    ASSERT_EQ(expected, (std::vector<std::string>{"10.1.0.2", "10.2.0.2", "10.3.0.2"}));
    for (size_t hop = 0; hop < 3; ++hop) {
        const std::vector<std::string> cells = Cells(lines[2 + hop]);
        EXPECT_EQ(cells[0], std::to_string(hop + 1));
        EXPECT_EQ(cells[5], "0%") << lines[2 + hop];
        EXPECT_EQ(cells[6], expected[hop]);
        EXPECT_EQ(cells[7], "<Not Resolved>");
    }
    // The closing line is indented by 54 blanks, the start of the Name column.
    EXPECT_EQ(lines[5], std::string(54, ' ') + "Trace Complete.");
}

TEST(TraceCommandTest, JsonNamesComeFromTheNamespaceHostsFileWithTheFirstHopSkipped) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    TempAppDir dir;
    // Two pings with name resolution on, so names come from the hosts file below.
    dir.Write("KordaxVuraza.cfg", Config(2, 1));
    // Kept alive for the whole test; its destructor removes the hosts file again.
    const NamespaceHosts hosts(net.client, "10.1.0.2 rone.kx.test\n10.2.0.2 rtwo.kx.test\n10.3.0.2 server.kx.test\n");
    int status = -1;
    const std::string out =
        net.lab.Output(net.client, kRarizu + " trace --json --skip-first server.kx.test", &status);
    EXPECT_EQ(status, 0) << out;
    const std::vector<std::string> lines = Lines(out);
    // JSON mode prints one object per hop and no banner, column header or closing line.
    ASSERT_EQ(lines.size(), 3u) << out;
    // Timings only have to be whole numbers since they vary; loss must be 0 on every hop and ttl a
    // single digit.
    const std::regex object(R"re(^\{"ttl":(\d),"min":\d+,"max":\d+,"avg":\d+,"range":\d+,"loss_percent":0,)re"
                            R"re("ip":"([\d.]+)","name":"([^"]*)","reached":(true|false)\}$)re");
    const struct {
        const char* ip;
        const char* name;
        const char* reached;
    } hops[] = {{"10.1.0.2", "<Skipped>", "false"},
                {"10.2.0.2", "rtwo.kx.test", "false"},
                {"10.3.0.2", "server.kx.test", "true"}};
    for (size_t i = 0; i < 3; ++i) {
        std::smatch m;
        // regex_match needs the whole line to fit; groups 1 to 4 are ttl, ip, name and reached.
        ASSERT_TRUE(std::regex_match(lines[i], m, object)) << lines[i];
        EXPECT_EQ(m[1], std::to_string(i + 1));
        EXPECT_EQ(m[2], hops[i].ip);
        EXPECT_EQ(m[3], hops[i].name);
        EXPECT_EQ(m[4], hops[i].reached);
    }
}

TEST(TraceCommandTest, SilentRouterGivesNullsAndTheTraceStillReachesTheServer) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    // Router 1 sends no time-exceeded messages, so every request of hop 1 times out.
    net.SilenceRouter(net.router1);
    TempAppDir dir;
    int status = -1;
    const std::string out = net.lab.Output(
        net.client, kRarizu + " trace --json --count 2 --timeout 300 --no-resolve 10.3.0.2", &status);
    EXPECT_EQ(status, 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 3u) << out;
    // A hop that never answers prints null timings and address, range 0 and 100% loss, and the
    // trace still goes on to hops 2 and 3.
    EXPECT_EQ(lines[0], R"({"ttl":1,"min":null,"max":null,"avg":null,"range":0,"loss_percent":100,"ip":null,)"
                        R"("name":"<Not Resolved>","reached":false})");
    // Only the tail is compared, since the timings before it vary.
    EXPECT_NE(lines[2].find(R"("ip":"10.3.0.2","name":"<Not Resolved>","reached":true})"), std::string::npos)
        << lines[2];
}

TEST(TraceCommandTest, LateRouterGivesNullsAndTheServerStaysTheNextHop) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    // Each late answer of the second router arrives during its own hop's next
    // request, or the server's hop, before the server's own: all are losses.
    net.AnswerLate(net.router2, "10.2.0.2", 2, 600);
    // The server's 300 ms delay lies inside the 400 ms time-out, so its replies still count.
    net.SlowServer(300);
    TempAppDir dir;
    int status = -1;
    const std::string out =
        net.lab.Output(net.client, kRarizu + " trace --json --count 2 --timeout 400 --no-resolve 10.3.0.2", &status);
    EXPECT_EQ(status, 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 3u) << out;
    EXPECT_EQ(lines[1], R"({"ttl":2,"min":null,"max":null,"avg":null,"range":0,"loss_percent":100,"ip":null,)"
                        R"("name":"<Not Resolved>","reached":false})");
    // The late time-exceeded messages that come in while hop 3 waits are not taken as its answer:
    // the server keeps 0% loss.
    EXPECT_NE(lines[2].find(R"("loss_percent":0,"ip":"10.3.0.2","name":"<Not Resolved>","reached":true})"),
              std::string::npos)
        << lines[2];
}

TEST(TraceCommandTest, HopLimitStopsBeforeTheServerWithStatusOne) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    TempAppDir dir;
    int status = -1;
    const std::string out = net.lab.Output(
        net.client, kRarizu + " trace --max-hops 2 --count 1 --no-resolve 10.3.0.2", &status);
    // Status 1 when the hop limit ends the trace before the target answers.
    EXPECT_EQ(status, 1) << out;
    const std::vector<std::string> lines = Lines(out);
    // Banner, column header, just two hop rows, and the closing line, which is printed even so.
    ASSERT_EQ(lines.size(), 5u) << out;
    EXPECT_EQ(lines[0],
              "Tracing route to 10.3.0.2 over a maximum of 2 hops, pinging each hop 1 times with 32 bytes of data.");
    // The last row is router 2, one hop short of the server.
    EXPECT_EQ(Cells(lines[3])[6], "10.2.0.2");
    EXPECT_EQ(lines[4], std::string(54, ' ') + "Trace Complete.");
}

TEST(TraceCommandTest, UnresolvableHostAndWrongCommandLinesGiveStatusTwo) {
    SKIP_WITHOUT_NAMESPACES();
    // A bare NetLab without the routed chain; only the new namespace is needed.
    NetLab lab;
    // A namespace of its own with a hosts file: no name server is reachable
    // from there, so the answer never depends on the machine's network.
    const std::string ns = lab.AddNamespace("u");
    const NamespaceHosts hosts(ns, "127.0.0.1 localhost\n");
    TempAppDir dir;
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"trace no-such-host.invalid", "Unable to resolve host: no-such-host.invalid !"},
        {"trace", "trace needs exactly one HOST"},
        {"trace 127.0.0.1 127.0.0.2", "trace needs exactly one HOST"},
        {"trace --count 0 127.0.0.1", "--count wants a whole number from 1 to 65536, not '0'"},
        {"trace --max-hops 256 127.0.0.1", "--max-hops wants a whole number from 1 to 255, not '256'"},
        {"trace --hops 2 127.0.0.1", "unknown option --hops"},
    };
    // Each bad command line, and the name no hosts entry knows, ends with status 2 and a message
    // naming the problem.
    for (const auto& c : cases) {
        int status = -1;
        const std::string out = lab.Output(ns, kRarizu + " " + c.arguments, &status);
        EXPECT_EQ(status, 2) << c.arguments;
        // Only containment is checked, so other text may surround the message.
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    // On loopback the first hop is the target: one row, then complete.
    int status = -1;
    const std::string out = lab.Output(ns, kRarizu + " trace --count 1 localhost", &status);
    EXPECT_EQ(status, 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 4u) << out;
    const std::vector<std::string> cells = Cells(lines[2]);
    EXPECT_EQ(cells[0], "1");
    // A single sample gives range 0, its minimum and maximum being the same.
    EXPECT_EQ(cells[4], "0");
    EXPECT_EQ(cells[5], "0%");
    EXPECT_EQ(cells[6], "127.0.0.1");
    // The name comes from the hosts file written above.
    EXPECT_EQ(cells[7], "localhost");
    EXPECT_EQ(lines[3], std::string(54, ' ') + "Trace Complete.");
}

TEST(TraceCommandTest, CyclesPrintEachHopsFiguresOverEveryCycleAsTextAndAsJsonLines) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    // The first router drops its 1st, 4th, 7th ... answer.
    net.ThinRouter(net.router1, 3);
    TempAppDir dir;
    const std::string options = " --count 2 --timeout 300 --no-resolve 10.3.0.2";
    int status = -1;
    // Three cycles of two requests per hop give six requests at hop 1; dropping its first and
    // fourth answers loses 2 of 6, which prints as 33.3%.
    std::string out = net.lab.Output(net.client, kRarizu + " trace --cycles 3" + options, &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> lines = Lines(out);
    // Banner, cycle count, column header, then one row per hop.
    ASSERT_EQ(lines.size(), 6u) << out;
    EXPECT_EQ(lines[0],
              "Tracing route to 10.3.0.2 over a maximum of 30 hops, pinging each hop 2 times with 32 bytes of data.");
    EXPECT_EQ(lines[1], "Cycles: 3");
    EXPECT_EQ(lines[2], "Hop  Loss%  Sent  Last   Avg  Best Worst Jitter  IP                Name");
    const char* addresses[] = {"10.1.0.2", "10.2.0.2", "10.3.0.2"};
    for (size_t hop = 0; hop < 3; ++hop) {
        // Hop, Loss%, Sent, Last, Avg, Best, Worst, Jitter; IP and Name where the header has them.
        const std::string& line = lines[3 + hop];
        // Only the text before the header's IP column is split on whitespace; IP and Name are then
        // read at the header's positions.
        std::istringstream numbers(line.substr(0, lines[2].find("IP")));
        const std::vector<std::string> cells(std::istream_iterator<std::string>(numbers), {});
        ASSERT_EQ(cells.size(), 8u) << line;
        EXPECT_EQ(cells[0], std::to_string(hop + 1));
        EXPECT_EQ(cells[1], hop == 0 ? "33.3%" : "0.0%");
        // Sent covers every cycle: 3 cycles × 2 requests = 6.
        EXPECT_EQ(cells[2], "6");
        // Each address is 8 characters long, padded with 10 blanks to the 18-wide IP column.
        EXPECT_EQ(line.substr(lines[2].find("IP"), 18), addresses[hop] + std::string(18 - 8, ' '));
        EXPECT_EQ(line.substr(lines[2].find("Name")), "<Not Resolved>");
    }

    // The router's drop counter runs on from the text run: its six hop-1 messages leave the
    // counter at 6, a multiple of 3, so this run loses the same two requests.
    out = net.lab.Output(net.client, kRarizu + " trace --json --cycles 3" + options, &status);
    EXPECT_EQ(status, 0) << out;
    lines = Lines(out);
    // Nine per-cycle lines, ordered by cycle and by hop within each cycle, then one summary line
    // per hop.
    ASSERT_EQ(lines.size(), 3u * 3u + 3u) << out;
    const std::regex cycleObject(R"re(^\{"cycle":(\d+),"hop":(\d+),"ip":(null|"[\d.]+"),)re"
                                 R"re("samples":\[((?:\d+|null),(?:\d+|null))\]\}$)re");
    // The first router's six requests, two lost: the first of cycle 1 and the second of cycle 2.
    for (size_t i = 0; i < 9; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, cycleObject)) << lines[i];
        EXPECT_EQ(m[1], std::to_string(i / 3 + 1));
        EXPECT_EQ(m[2], std::to_string(i % 3 + 1));
        EXPECT_EQ(m[3], "\"" + std::string(addresses[i % 3]) + "\"");
        const std::string samples = m[4];
        // Samples hold only digits, commas and null, so each 'n' marks exactly one lost request.
        const size_t lost = static_cast<size_t>(std::count(samples.begin(), samples.end(), 'n'));
        EXPECT_EQ(lost, i == 0 || i == 3 ? 1u : 0u) << lines[i];
        if (i == 0) {
            // In cycle 1 the lost request is the first one, so the samples begin with "null,".
            EXPECT_EQ(samples.rfind("null,", 0), 0u) << samples;
        }
    }
    const std::regex summary(R"re(^\{"hop":(\d),"ip":"([\d.]+)","other_ips":\[\],"name":"<Not Resolved>",)re"
                             R"re("sent":6,"lost":(\d),"loss_percent":(\d+\.\d),"last":\d+,"min":\d+,"avg":\d+,)re"
                             R"re("max":\d+,"jitter":\d+\.\d\d,"reached":(true|false)\}$)re");
    for (size_t hop = 0; hop < 3; ++hop) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[9 + hop], m, summary)) << lines[9 + hop];
        EXPECT_EQ(m[1], std::to_string(hop + 1));
        EXPECT_EQ(m[2], addresses[hop]);
        // Only hop 1 lost requests: 2 of 6, shown as 33.3.
        EXPECT_EQ(m[3], hop == 0 ? "2" : "0");
        EXPECT_EQ(m[4], hop == 0 ? "33.3" : "0.0");
        EXPECT_EQ(m[5], hop == 2 ? "true" : "false");
    }

    // --cycles 0 is a usage error with status 2, like the other bad options.
    out = net.lab.Output(net.client, kRarizu + " trace --cycles 0 10.3.0.2", &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("--cycles wants a whole number from 1 to 1000000, not '0'"), std::string::npos) << out;
}
