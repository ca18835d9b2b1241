// The exporter's text formats, and its probe's guards over a simulated server.
#include "RefusedPort.h"
#include "TempAppDir.h"
#include "exporter/Exporter.h"
#include "exporter/Exposition.h"
#include "query/ChildProcess.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <map>
#include <string>

TEST(ExpositionTest, LabelValuesAreEscapedAndInvalidUtf8NeverPasses) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // Each invalid byte is replaced by its own U+FFFD, so the count of replacements equals the
    // count of bad bytes: the overlong pair gives two, the three-byte surrogate three, the
    // two-byte cut sequence two, and the four-byte sequence above the highest code point four.
    // Quote, backslash and newline are escaped with a backslash, while CR, tab, DEL and NUL are
    // replaced. The last case is built with an explicit length of 9 so that the NUL stays inside
    // the string.
    const std::pair<std::string, std::string> cases[] = {
        {"plain name", "plain name"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"back\\slash", "back\\\\slash"},
        {"two\nlines", "two\\nlines"},
        {"cr\rtab\tdel\x7F", "cr" + r + "tab" + r + "del" + r},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE"},  // valid stays
        {"lone \xFF byte", "lone " + r + " byte"},
        {"overlong \xC0\xAF", "overlong " + r + r},
        {"surrogate \xED\xA0\x80", "surrogate " + r + r + r},
        {"cut \xE2\x82", "cut " + r + r},
        {"past max \xF4\x90\x80\x80", "past max " + r + r + r + r},
        {std::string("zero\0byte", 9), "zero" + r + "byte"},
    };
    // The raw input is streamed after a failure, so the failing case can be found.
    for (const auto& [raw, escaped] : cases)
        EXPECT_EQ(EscapedLabelValue(raw), escaped) << raw;
}

TEST(ExpositionTest, TheScraperChoosesTheFormat) {
    EXPECT_EQ(FormatAskedFor("application/openmetrics-text;version=1.0.0,text/plain;version=0.0.4;q=0.5,*/*;q=0.1"),
              ExpositionFormat::OpenMetrics);
    EXPECT_EQ(FormatAskedFor("text/plain;version=0.0.4"), ExpositionFormat::Prometheus);
    EXPECT_EQ(FormatAskedFor(""), ExpositionFormat::Prometheus);
    EXPECT_STREQ(ContentTypeOf(ExpositionFormat::OpenMetrics),
                 "application/openmetrics-text; version=1.0.0; charset=utf-8");
    EXPECT_STREQ(ContentTypeOf(ExpositionFormat::Prometheus), "text/plain; version=0.0.4; charset=utf-8");
}

namespace {
// Two servers of list "Clan": one that answered and echoed, one silent.
RoundFigures TwoServers() {
    RoundFigures round;
    // The servers and figures vectors are parallel, so figures[i] belongs to servers[i] and both
    // must have the same length.
    round.servers.resize(2);
    round.servers[0].list = "Clan";
    round.servers[0].target.address = "10.0.0.5:3568";
    round.servers[1].list = "Clan";
    round.servers[1].target.address = "10.0.0.6:3568";
    ServerFigures up;
    // Times are given in milliseconds and come out in seconds: queryMs 42 is written as 0.042, and
    // echo Min 20 as 0.02. LossPercent 25 is written as a ratio of 0.25.
    up.answered = true;
    up.queryMs = 42;
    up.playersRead = true;
    up.players = 3;
    up.maxPlayers = 16;
    up.name = "Arena \"1\"";
    up.type = "CTF";
    up.version = "1.2.3";
    up.dedicated = "yes";
    up.echoed = true;
    up.echo.Received = 3;
    up.echo.Min = 20;
    up.echo.Avg = 25;
    up.echo.Max = 31;
    up.echo.LossPercent = 25;
    ServerFigures silent;
    // Only the echo fields are set, so this server counts as unanswered (up 0) and has 100 percent
    // loss (ratio 1), but it has no query time, players or info sample.
    silent.echoed = true;
    silent.echo.LossPercent = 100;
    round.figures = {up, silent};
    // The rounds value shows up as the counter sample kordax_exporter_rounds_total 7, and
    // roundSeconds as the round duration gauge.
    round.rounds = 7;
    round.roundSeconds = 1.5;
    return round;
}
}  // namespace

// A silent server has up 0 and its loss, and no figures it never had.
TEST(ExpositionTest, ARoundInOpenMetrics) {
    // In every sample the server label comes before the list label, and each server's label set is
    // shared by all of its samples.
    const std::string s0 = "server=\"10.0.0.5:3568\",list=\"Clan\"", s1 = "server=\"10.0.0.6:3568\",list=\"Clan\"";
    // Families appear in a fixed order, and each one is opened by HELP and TYPE lines, with a UNIT
    // line for the families measured in seconds. In the info sample the quotes in the name are
    // escaped, and the whole text ends with # EOF.
    EXPECT_EQ(MetricsOfRound(TwoServers(), ExpositionFormat::OpenMetrics),
              "# HELP kordax_server_up Whether the server answered the game query of the last round (1) or not (0).\n"
              "# TYPE kordax_server_up gauge\n"
              "kordax_server_up{" + s0 + "} 1\n"
              "kordax_server_up{" + s1 + "} 0\n"
              "# HELP kordax_query_duration_seconds Time from the game query to its answer in the last round.\n"
              "# TYPE kordax_query_duration_seconds gauge\n"
              "# UNIT kordax_query_duration_seconds seconds\n"
              "kordax_query_duration_seconds{" + s0 + "} 0.042\n"
              "# HELP kordax_players Players on the server, as its last answer told.\n"
              "# TYPE kordax_players gauge\n"
              "kordax_players{" + s0 + "} 3\n"
              "# HELP kordax_max_players Player slots of the server, as its last answer told.\n"
              "# TYPE kordax_max_players gauge\n"
              "kordax_max_players{" + s0 + "} 16\n"
              "# HELP kordax_server The server's name, game type, version and whether it is dedicated.\n"
              "# TYPE kordax_server info\n"
              "kordax_server_info{" + s0 + ",name=\"Arena \\\"1\\\"\",type=\"CTF\",version=\"1.2.3\",dedicated=\"yes\"} 1\n"
              "# HELP kordax_icmp_rtt_seconds Round-trip time of the ICMP echoes of the last series: least, mean and most.\n"
              "# TYPE kordax_icmp_rtt_seconds gauge\n"
              "# UNIT kordax_icmp_rtt_seconds seconds\n"
              "kordax_icmp_rtt_seconds{" + s0 + ",stat=\"min\"} 0.02\n"
              "kordax_icmp_rtt_seconds{" + s0 + ",stat=\"avg\"} 0.025\n"
              "kordax_icmp_rtt_seconds{" + s0 + ",stat=\"max\"} 0.031\n"
              "# HELP kordax_icmp_loss_ratio Share of the ICMP echoes of the last series that were lost.\n"
              "# TYPE kordax_icmp_loss_ratio gauge\n"
              "kordax_icmp_loss_ratio{" + s0 + "} 0.25\n"
              "kordax_icmp_loss_ratio{" + s1 + "} 1\n"
              "# HELP kordax_exporter_rounds Rounds of measurements the exporter has made.\n"
              "# TYPE kordax_exporter_rounds counter\n"
              "kordax_exporter_rounds_total 7\n"
              "# HELP kordax_exporter_round_duration_seconds How long the last round took.\n"
              "# TYPE kordax_exporter_round_duration_seconds gauge\n"
              "# UNIT kordax_exporter_round_duration_seconds seconds\n"
              "kordax_exporter_round_duration_seconds 1.5\n"
              "# EOF\n");
}

// The older format names the info and counter families after their samples and has no units or end mark.
TEST(ExpositionTest, ARoundInThePrometheusTextFormat) {
    const std::string text = MetricsOfRound(TwoServers(), ExpositionFormat::Prometheus);
    // In this format the info family is typed as a gauge under its sample name, and the counter
    // family is named with its _total suffix.
    for (const char* line : {"# TYPE kordax_server_info gauge\n", "# TYPE kordax_exporter_rounds_total counter\n",
                             "kordax_exporter_rounds_total 7\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // None of the OpenMetrics-only parts may appear in this format.
    for (const char* part : {"# UNIT", "# EOF", "# TYPE kordax_server info", "# TYPE kordax_exporter_rounds counter"})
        EXPECT_EQ(text.find(part), std::string::npos) << part;
}

namespace {
// A list file of one list with the servers given.
std::string ListFile(const std::vector<std::string>& addresses) {
    // The list file uses CRLF line ends, tab indents and closing tags written with a backslash,
    // which appears doubled inside the C++ literal.
    std::string text = "<SERVERLISTS>\r\n\t<SERVERLIST NAME = \"Clan\">\r\n";
    for (const std::string& a : addresses) {
        const size_t colon = a.rfind(':');
        text += "\t\t<SERVER NAME = \"s\">\r\n\t\t\t<VALUE NAME = \"IP\">\"" + a.substr(0, colon) +
                "\"<\\VALUE>\r\n\t\t\t<VALUE NAME = \"Port\">\"" + a.substr(colon + 1) +
                "\"<\\VALUE>\r\n\t\t<\\SERVER>\r\n";
    }
    return text + "\t<\\SERVERLIST>\r\n<\\SERVERLISTS>\r\n";
}

struct Probe {
    unsigned status;
    std::string body;
};

// Arguments that are absent from the map read as empty strings. The scrape-timeout header reads
// "2", which sets the time a probe has to get its answer; every other header is empty.
Probe AskProbe(Exporter& exporter, const std::map<std::string, std::string>& arguments) {
    HttpService::Request request;
    request.path = "/probe";
    request.argument = [&](const char* name) {
        const auto found = arguments.find(name);
        return found == arguments.end() ? std::string() : found->second;
    };
    request.header = [](const char* name) { return std::string(name) == "X-Prometheus-Scrape-Timeout-Seconds" ? "2" : ""; };
    const HttpService::Answer answer = exporter.Handle(request);
    return {answer.status, answer.body};
}
}  // namespace

// Only the watched servers are probed unless any target is allowed; a probe
// says whether the server answered within the scrape's time.
TEST(ExporterProbeTest, OnlyWatchedTargetsAreProbedAndTheAnswerTellsSuccess) {
    // With port 0 the simulator picks a free port itself and prints "port N" before "ready". The
    // loop below keeps N and stops at "ready" or after a 5000 ms read that gets nothing.
    ChildProcess sim({KORDAX_BIN_DIR "/vexasim", "--port", "0", "--lifetime", "30"});
    std::string line, port;
    while (sim.ReadLine(line, 5000) && line != "ready")
        if (line.rfind("port ", 0) == 0)
            port = line.substr(5);
    // An empty port means the simulator never reported one, so its stderr is shown.
    ASSERT_FALSE(port.empty()) << sim.Err();
    const RefusedPort silent;
    const std::string answering = "127.0.0.1:" + port, refused = "127.0.0.1:" + std::to_string(silent.Port());
    TempAppDir dir;
    dir.Write("lists.cfg", ListFile({answering, refused}));
    Exporter::Settings settings;
    settings.listFile = dir.Path() + "lists.cfg";
    settings.intervalMs = 60000;
    settings.measure.icmp = false;
    // Each setting of allowAnyTarget gets a fresh exporter. Only the unlisted target's status
    // depends on it: 403 when it is false and 200 when it is true. A target without a port, or an
    // unknown module, gets 400 either way.
    for (const bool any : {false, true}) {
        SCOPED_TRACE(any);
        settings.allowAnyTarget = any;
        Exporter exporter(settings, [](const std::string&) {});
        const Probe good = AskProbe(exporter, {{"target", answering}, {"module", "query"}});
        EXPECT_EQ(good.status, 200u);
        EXPECT_NE(good.body.find("kordax_probe_success 1\n"), std::string::npos) << good.body;
        // The simulator reports 4 players, so this line checks that the probe's body carries the
        // figures of the answer.
        EXPECT_NE(good.body.find("kordax_players{server=\"" + answering + "\"} 4\n"), std::string::npos);
        // No module is given here, and the probe still answers with a body that reports failure.
        const Probe bad = AskProbe(exporter, {{"target", refused}});
        EXPECT_NE(bad.body.find("kordax_probe_success 0\n"), std::string::npos) << bad.body;
        const Probe elsewhere = AskProbe(exporter, {{"target", "127.0.0.1:1"}, {"module", "query"}});
        EXPECT_EQ(elsewhere.status, any ? 200u : 403u) << elsewhere.body;
        EXPECT_EQ(AskProbe(exporter, {{"target", "no-port"}}).status, 400u);
        EXPECT_EQ(AskProbe(exporter, {{"target", answering}, {"module", "dns"}}).status, 400u);
    }
}

namespace {
// A raw TCP client of the service on loopback.
struct RawClient {
    int fd = -1;
    // On a failed connect the socket is closed and fd is left at -1, which the test asserts
    // against.
    explicit RawClient(uint16_t port) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~RawClient() {
        if (fd >= 0)
            ::close(fd);
    }
    // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE.
    // The result is discarded.
    void Send(const std::string& text) const { (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }
    // Everything until the service closes, at most ms.
    std::string ReadAll(int ms) const {
        std::string got;
        // The bound is split into seconds and microseconds, so 5000 becomes {5, 0} and 1500
        // becomes {1, 500000}.
        timeval wait{ms / 1000, (ms % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[4096];
        // recv returns 0 when the service closes and -1 when SO_RCVTIMEO runs out, and either one
        // ends the loop.
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            got.append(buffer, size_t(n));
        return got;
    }
};
}  // namespace

// A client that drips its request, or sends headers past the bound, holds
// nothing up: the next scrape is answered at once, and the oversized request
// is refused without a crash.
TEST(HttpServiceTest, SlowAndOversizedClientsHoldNothingUp) {
    // Port 0 lets the service pick its own port, which Port() reports. The handler echoes the
    // path, so a body containing "path /metrics" shows that the handler ran.
    HttpService service("127.0.0.1", 0, [](const HttpService::Request& r) {
        HttpService::Answer answer;
        answer.body = "path " + r.path + "\n";
        return answer;
    });
    RawClient drip(service.Port());
    ASSERT_GE(drip.fd, 0);
    // This client stays connected with an unfinished header for the rest of the test.
    drip.Send("GET /metrics HTTP/1.1\r\nHost: x\r\n");  // and nothing more
    RawClient big(service.Port());
    // The header alone is twice the request bound, so the handler must never see this request.
    big.Send("GET /metrics HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(HttpService::kRequestMemoryBytes * 2, 'a') +
             "\r\n\r\n");
    const std::string refused = big.ReadAll(5000);
    EXPECT_EQ(refused.find("path /metrics"), std::string::npos) << refused.substr(0, 200);
    // The scrape is sent while the dripping client is still open, and it must still get a full 200
    // answer.
    RawClient scrape(service.Port());
    scrape.Send("GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const std::string answered = scrape.ReadAll(5000);
    EXPECT_EQ(answered.rfind("HTTP/1.1 200", 0), 0u) << answered;
    EXPECT_NE(answered.find("path /metrics\n"), std::string::npos) << answered;
    RawClient post(service.Port());
    // Any method other than GET is expected to be refused with 405, even when the request is well
    // formed.
    post.Send("POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc");
    EXPECT_EQ(post.ReadAll(5000).rfind("HTTP/1.1 405", 0), 0u);
}
