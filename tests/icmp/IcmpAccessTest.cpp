// How the program comes by its ICMP sockets without privileges: a datagram
// socket where the namespace's ping_group_range allows one, else a raw one
// through a cap_net_raw+p file capability that is dropped once the socket is
// open. Copies of rarizu are run by an ordinary user (nobody) in namespaces
// the test makes; the results must match whichever socket was used.
#include "../TempAppDir.h"
#include "TraceLab.h"
#include "icmp/ICMPPingRaw.h"
#include "platform/Clock.h"
#include "platform/IcmpSocket.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sched.h>
#include <sstream>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// rarizu copied into the test's directory, where nobody may run it; with
// cap_net_raw+p when asked (a plain copy carries no file capability).
std::string RarizuCopy(const TempAppDir& dir, const std::string& name, bool rawCapability) {
    const std::string copy = dir.Path() + name;
    fs::copy_file(KORDAX_BIN_DIR "/rarizu", copy);
    fs::permissions(dir.Path(), fs::perms::all);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    if (rawCapability && std::system(("setcap cap_net_raw+p " + copy).c_str()) != 0)
        throw std::runtime_error("setcap failed on " + copy);
    return copy;
}

// Why a file capability would not take effect in the directory, or the empty text.
std::string FileCapabilitiesIgnored(const TempAppDir& dir) {
    struct statvfs fs {};
    if (::statvfs(dir.Path().c_str(), &fs) == 0 && (fs.f_flag & ST_NOSUID))
        return dir.Path() + " is on a nosuid mount, where file capabilities are ignored";
    return {};
}

const std::string kAsNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";

// The fields of a rarizu trace --json line that do not depend on timing.
std::vector<std::string> TraceHops(const std::string& json) {
    std::vector<std::string> hops;
    const std::regex hop(R"re("ttl":(\d+),.*"loss_percent":(\d+),"ip":"?([\d.]+|null)"?,.*"reached":(true|false))re");
    std::istringstream lines(json);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, hop))
            hops.push_back(m[1].str() + " " + m[3].str() + " " + m[2].str() + "% " + m[4].str());
    }
    return hops;
}

// "HOST received N" for every line of rarizu ping --json.
std::vector<std::string> PingCounts(const std::string& json) {
    std::vector<std::string> counts;
    const std::regex line(R"re(\{"host":"([^"]+)".*"received":(\d+),"lost":(\d+))re");
    for (std::sregex_iterator it(json.begin(), json.end(), line), end; it != end; ++it)
        counts.push_back((*it)[1].str() + " received " + (*it)[2].str() + " lost " + (*it)[3].str());
    return counts;
}

std::string StatusField(int pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", field.size() + 1));
    return {};
}

bool HoldsASocket(int pid) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
        if (fs::read_symlink(fd.path(), ec).string().rfind("socket:", 0) == 0)
            return true;
    return false;
}
}  // namespace

TEST(IcmpAccessTest, AnOrdinaryUserPingsAndTracesOnEitherSocketWithTheSameResults) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    TempAppDir dir;
    if (const std::string why = FileCapabilitiesIgnored(dir); !why.empty())
        GTEST_SKIP() << why;
    const std::string plain = RarizuCopy(dir, "rarizu-plain", false);
    const std::string capable = RarizuCopy(dir, "rarizu-capable", true);
    const std::string ping = " ping --json --count 4 --timeout 500 127.0.0.1 10.1.0.2 10.3.0.2";
    const std::string trace = " trace --json --count 2 --timeout 500 --no-resolve 10.3.0.2";

    // Datagram sockets for every group: the copy without any capability.
    net.lab.UseIcmpSockets(net.client, IcmpSocketKind::Datagram);
    int status = -1;
    const std::string datagramPing = net.lab.Output(net.client, kAsNobody + plain + ping, &status);
    EXPECT_EQ(status, 0) << datagramPing;
    const std::string datagramTrace = net.lab.Output(net.client, kAsNobody + plain + trace, &status);
    EXPECT_EQ(status, 0) << datagramTrace;

    // Datagram sockets refused: only the copy with cap_net_raw+p gets a (raw) socket.
    net.lab.UseIcmpSockets(net.client, IcmpSocketKind::Raw);
    const std::string rawPing = net.lab.Output(net.client, kAsNobody + capable + ping, &status);
    EXPECT_EQ(status, 0) << rawPing;
    const std::string rawTrace = net.lab.Output(net.client, kAsNobody + capable + trace, &status);
    EXPECT_EQ(status, 0) << rawTrace;

    const std::vector<std::string> everyHostAnswered = {"127.0.0.1 received 4 lost 0", "10.1.0.2 received 4 lost 0",
                                                        "10.3.0.2 received 4 lost 0"};
    EXPECT_EQ(PingCounts(datagramPing), everyHostAnswered) << datagramPing;
    EXPECT_EQ(PingCounts(rawPing), everyHostAnswered) << rawPing;
    const std::vector<std::string> chain = {"1 10.1.0.2 0% false", "2 10.2.0.2 0% false", "3 10.3.0.2 0% true"};
    EXPECT_EQ(TraceHops(datagramTrace), chain) << datagramTrace;
    EXPECT_EQ(TraceHops(rawTrace), chain) << rawTrace;

    // Neither: the message says what to run. A trace names the same remedy.
    const std::string refused = net.lab.Output(net.client, kAsNobody + plain + " ping 127.0.0.1", &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(refused, "Unable to create WSA socket !\n"
                       "Error: 1\n"
                       "Ping and trace need an ICMP socket. Allow ICMP datagram sockets for every group:\n"
                       "  sudo sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"\n"
                       "(a line in /etc/sysctl.d/ keeps it), or raw ICMP sockets for this program:\n"
                       "  sudo setcap cap_net_raw+p " +
                           plain + "\nand start it again.\n");
    EXPECT_EQ(net.lab.Output(net.client, kAsNobody + plain + trace, &status), refused);
    EXPECT_EQ(status, 1);
    // watch goes on by the game query alone, its echo figures unknown, and says why once.
    const std::string watched =
        net.lab.Output(net.client, kAsNobody + plain + " watch --count 2 --interval 100 --json 127.0.0.1:9", &status);
    EXPECT_EQ(status, 1);
    const std::string round = "\",\"host\":\"127.0.0.1\",\"port\":9,\"name\":null,\"players\":null,\"max\":null,"
                              "\"ms\":null,\"min\":null,\"avg\":null,\"max_ms\":null,\"loss_percent\":null,"
                              "\"answered\":false}\n";
    EXPECT_EQ(std::regex_replace(watched, std::regex(R"(\{"time":"[-0-9T:.]+Z)"), "{\"time\":\"T"),
              refused + "The servers are measured by the game query alone.\n{\"time\":\"T" + round +
                  "{\"time\":\"T" + round);
}

TEST(IcmpAccessTest, EveryCapabilityIsGoneOnceTheRawSocketIsOpen) {
    SKIP_WITHOUT_NAMESPACES();
    NetLab lab;
    const std::string ns = lab.AddNamespace("q");
    lab.UseIcmpSockets(ns, IcmpSocketKind::Raw);
    // Loopback stays silent, so the ping waits out its time-out while the test looks.
    lab.Exec(ns, "sysctl -qw net.ipv4.icmp_echo_ignore_all=1");
    TempAppDir dir;
    if (const std::string why = FileCapabilitiesIgnored(dir); !why.empty())
        GTEST_SKIP() << why;
    const std::string capable = RarizuCopy(dir, "rarizu-capable", true);
    int pid = -1;
    ASSERT_EQ(StartProcess("ip netns exec " + ns + " " + kAsNobody + capable + " ping --count 1 --timeout 10000 127.0.0.1",
                           "", pid),
              0);
    // Once rarizu itself runs (ip and setpriv exec into it) and holds its socket.
    std::string permitted, effective;
    bool running = false;
    for (;;) {
        int code = 0;
        if (WaitForExit(pid, 0, code))
            break;
        std::error_code ec;
        if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string() == capable && HoldsASocket(pid)) {
            permitted = StatusField(pid, "CapPrm");
            effective = StatusField(pid, "CapEff");
            running = true;
            if (permitted == "0000000000000000")
                break;
        }
        SleepMs(5);
    }
    ASSERT_TRUE(running) << "rarizu never held its socket";
    EXPECT_EQ(permitted, "0000000000000000");
    EXPECT_EQ(effective, "0000000000000000");
    TerminateProcess(pid);
    int code = 0;
    WaitForExit(pid, 2000, code);
}

// After PrepareIcmpSockets no raw socket can be opened any more: the engines
// live on the ones it kept, handed out and taken back as if new. Run in a
// child process, which moves into the namespace and drops its capabilities
// for good; it reports what went wrong on standard error.
TEST(IcmpAccessTest, KeptRawSocketsServeTheEnginesAsNewOnesWould) {
    SKIP_WITHOUT_NAMESPACES();
    RoutedLab net;
    net.lab.UseIcmpSockets(net.client, IcmpSocketKind::Raw);
    const std::string netns = "/var/run/netns/" + net.client;
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            auto fail = [](const std::string& why) {
                std::fprintf(stderr, "%s\n", why.c_str());
                std::_Exit(1);
            };
            const int fd = ::open(netns.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0)
                fail("cannot enter the namespace");
            if (PrepareIcmpSockets(2) != 0)
                fail("no raw sockets kept");
            if (OpenRawIcmpSocket() >= 0 || errno != EPERM)
                fail("a raw socket could still be opened after the capabilities were dropped");
            try {
                uint32_t server = 0;
                ParseIPv4("10.3.0.2", server);
                auto first = std::make_unique<ICMPPingRaw>();
                ICMPPingRaw second;
                if (first->SocketKind() != IcmpSocketKind::Raw)
                    fail("not a raw socket");
                // Both kept sockets are out: a third engine gets none.
                try {
                    ICMPPingRaw third;
                    fail("a third engine got a socket");
                } catch (const KordaxError& e) {
                    if (e.Message().rfind("Unable to create WSA socket !\r\nError: 1\r\n", 0) != 0)
                        fail("third engine: " + e.Message());
                }
                // A request with TTL 1 and an answer left unread; after the
                // reset the socket has the system's TTL again and nothing queued.
                first->SendEchoRequest(server, 32, 500, 1, 1);
                second.SendEchoRequest(server, 32, 500, 1, -1);
                SleepMs(100);
                first->ResetSocket();
                IcmpReceipt receipt;
                if (first->Receive(receipt) >= 0)
                    fail("the socket handed back still held an old message");
                const ICMPPingStatistics s = first->PingSeries("10.3.0.2", 3, 32, 500);
                if (s.Received != 3)
                    fail("after the reset " + std::to_string(s.Received) + " of 3 answered");
                // A finished engine's socket serves the next one.
                first.reset();
                if (ICMPPingRaw().PingOnce("10.3.0.2", 32, 500, 7) < 0)
                    fail("the socket given back did not serve a new engine");
            } catch (const KordaxError& e) {
                fail(e.Message());
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}
