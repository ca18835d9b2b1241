// The engine against real peers inside network namespaces: the kernel's echo
// behind routers, nft dropping requests, and the user-space responder with a
// known delay. Compared with ping on the same setup. Every case runs on a
// datagram socket and on a raw one: the namespace allows or refuses
// datagram sockets, and the test (root) falls back to raw ones.
#include "NetLab.h"
#include "RawSockets.h"
#include "icmp/EchoPacket.h"
#include "icmp/ICMPPingRaw.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <memory>
#include <regex>

namespace {
#define SKIP_WITHOUT_NAMESPACES()                                    \
    if (const std::string why = NetLab::Unavailable(); !why.empty()) \
    GTEST_SKIP() << why

int PingLossPercent(const std::string& output) {
    std::smatch m;
    if (!std::regex_search(output, m, std::regex(R"((\d+)% packet loss)")))
        return -1;
    return std::stoi(m[1]);
}

double PingAverage(const std::string& output) {
    std::smatch m;
    if (!std::regex_search(output, m, std::regex(R"(= [\d.]+/([\d.]+)/)")))
        return -1;
    return std::stod(m[1]);
}

class NamespaceTest : public ::testing::TestWithParam<IcmpSocketKind> {
protected:
    // The engine of the kind under test, in the namespace it is made in.
    std::unique_ptr<ICMPPingRaw> Engine() const {
        auto engine = std::make_unique<ICMPPingRaw>();
        EXPECT_EQ(engine->SocketKind(), GetParam());
        return engine;
    }
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(BothSockets, NamespaceTest,
                         ::testing::Values(IcmpSocketKind::Datagram, IcmpSocketKind::Raw),
                         [](const auto& info) { return std::string(KindName(info.param)); });

TEST_P(NamespaceTest, SeriesReachesAServerTwoRoutersAway) {
    SKIP_WITHOUT_NAMESPACES();
    RoutedLab net;
    net.lab.UseIcmpSockets(net.client, GetParam());
    net.lab.Inside(net.client, [&] {
        const auto ping = Engine();
        const ICMPPingStatistics s = ping->PingSeries("10.3.0.2", 4, 32, 1000);
        EXPECT_EQ(s.Received, 4);
        EXPECT_EQ(s.LossPercent, 0);
        // A router on the way is not the target: its echo reply is its own.
        EXPECT_EQ(ping->PingSeries("10.2.0.2", 2, 32, 1000).Received, 2);
    });
}

TEST_P(NamespaceTest, TtlReachesOnlyTheFirstRouterAlsoAfterAReset) {
    SKIP_WITHOUT_NAMESPACES();
    RoutedLab net;
    net.lab.UseIcmpSockets(net.client, GetParam());
    net.lab.Inside(net.client, [&] {
        const auto ping = Engine();
        const uint32_t server = ::inet_addr("10.3.0.2");
        const uint32_t router1 = ::inet_addr("10.1.0.2");
        // Who answers a request with TTL 1: the first router's time-exceeded
        // (on a datagram socket an error report), not the server.
        auto firstAnswer = [&](int32_t sequence) {
            ping->SendEchoRequest(server, 32, 1000, sequence, 1);
            for (int i = 0; i < 10; ++i) {
                IcmpReceipt receipt;
                const long n = ping->Receive(receipt);
                if (n < 0)
                    return std::string("nothing");
                IcmpDatagram d;
                if (receipt.errorReport)
                    d.type = receipt.errorType;
                else if (!ReadIcmpDatagram(ping->ReceiveBuffer().data(), static_cast<size_t>(n), receipt.kind, d))
                    continue;
                if (d.type != 8)
                    return std::to_string(d.type) + (receipt.from == router1 ? " from router" : " from elsewhere");
            }
            return std::string("nothing");
        };
        EXPECT_EQ(firstAnswer(200), "11 from router");
        // The new socket starts with the system's TTL: the same TTL must be set again.
        ping->ResetSocket();
        EXPECT_EQ(firstAnswer(201), "11 from router");
    });
}

TEST_P(NamespaceTest, NftDroppingEveryFourthRequestGivesTheLossPingReports) {
    SKIP_WITHOUT_NAMESPACES();
    RoutedLab net;
    net.lab.UseIcmpSockets(net.client, GetParam());
    net.lab.Exec(net.server, "nft add table inet kx");
    net.lab.Exec(net.server, "nft 'add chain inet kx in { type filter hook input priority 0 ; }'");
    net.lab.Exec(net.server, "nft add rule inet kx in icmp type echo-request numgen inc mod 4 == 0 drop");
    // Series of 8 use up whole cycles of the counter, so each sees the same pattern.
    net.lab.Inside(net.client, [&] {
        const ICMPPingStatistics s = Engine()->PingSeries("10.3.0.2", 8, 32, 300);
        EXPECT_EQ(s.Count, 8);
        EXPECT_EQ(s.Lost, 2);
        EXPECT_EQ(s.LossPercent, 25);
        EXPECT_EQ(s.AllLost, 0);
    });
    const std::string rarizu =
        net.lab.Output(net.client, KORDAX_BIN_DIR "/rarizu ping --count 8 --timeout 300 10.3.0.2");
    EXPECT_NE(rarizu.find(", 8 sent, 6 received, 2 lost (25 %)"), std::string::npos) << rarizu;
    const std::string ping = net.lab.Output(net.client, "ping -n -c 8 -i 0.2 -W 1 10.3.0.2");
    EXPECT_EQ(PingLossPercent(ping), 25) << ping;
}

TEST_P(NamespaceTest, DelayedResponderGivesItsDelayAsPingDoes) {
    SKIP_WITHOUT_NAMESPACES();
    PairLab net;
    net.lab.UseIcmpSockets(net.client, GetParam());
    net.lab.Exec(net.server, "sysctl -qw net.ipv4.icmp_echo_ignore_all=1");
    net.lab.StartResponder(net.server, "--delay 25");
    ICMPPingStatistics s;
    net.lab.Inside(net.client, [&] { s = Engine()->PingSeries("10.1.0.2", 5, 32, 1000); });
    EXPECT_EQ(s.Received, 5);
    EXPECT_EQ(s.Min, 25);
    EXPECT_EQ(s.Avg, 25);
    // On a busy machine one answer now and then is scheduled a few ms late,
    // on ping's side as much as ours.
    EXPECT_GE(s.Max, 25);
    EXPECT_LE(s.Max, 30);
    const std::string ping = net.lab.Output(net.client, "ping -n -c 5 -i 0.2 10.1.0.2");
    const double average = PingAverage(ping);
    ASSERT_GT(average, 0) << ping;
    EXPECT_NEAR(s.Avg, average, 1.0) << ping;
}

TEST_P(NamespaceTest, DatagramsThatAreNotTheAnswerDoNotEndTheWait) {
    SKIP_WITHOUT_NAMESPACES();
    PairLab net;
    net.lab.UseIcmpSockets(net.client, GetParam());
    net.lab.Exec(net.server, "sysctl -qw net.ipv4.icmp_echo_ignore_all=1");
    // Every request gets, at once, a copy of its reply from 10.1.0.3 and a
    // reply from the target carrying another identifier; the true reply
    // follows after 25 ms.
    net.lab.StartResponder(net.server, "--delay 25 --decoy-from 10.1.0.3 --foreign-first");
    net.lab.Inside(net.client, [&] {
        const auto ping = Engine();
        // The true answer: 25 ms, a little more when the machine is busy; a
        // decoy taken for it would give about 0.
        for (const int32_t sequence : {1000, 1001}) {
            const int32_t ms = ping->PingOnce("10.1.0.2", 32, 1000, sequence);
            EXPECT_GE(ms, 25);
            EXPECT_LE(ms, 30);
        }
        // The decoys do arrive: sent to their own address, the copy is the answer.
        EXPECT_LT(ping->PingOnce("10.1.0.3", 32, 1000, 1002), 25);
    });
}

TEST_P(NamespaceTest, OwnRequestSeenOnLoopbackDoesNotEndTheWait) {
    SKIP_WITHOUT_NAMESPACES();
    NetLab lab;
    const std::string ns = lab.AddNamespace("l");
    lab.UseIcmpSockets(ns, GetParam());
    lab.Exec(ns, "sysctl -qw net.ipv4.icmp_echo_ignore_all=1");
    lab.StartResponder(ns, "--delay 25");
    lab.Inside(ns, [&] {
        const ICMPPingStatistics s = Engine()->PingSeries("127.0.0.1", 3, 32, 1000);
        EXPECT_EQ(s.Min, 25);
        // Every answer is the delayed reply, never the own request (about 0 ms)
        // nor a lost one; a loaded machine may add a few ms to the slowest.
        EXPECT_GE(s.Max, 25);
        EXPECT_LT(s.Max, 100);
    });
}

TEST_P(NamespaceTest, SteadyForeignTrafficCannotHoldARequestForever) {
    SKIP_WITHOUT_NAMESPACES();
    PairLab net;
    net.lab.UseIcmpSockets(net.client, GetParam());
    net.lab.Exec(net.server, "sysctl -qw net.ipv4.icmp_echo_ignore_all=1");
    // Unrelated echo replies reach the client every 50 ms; the true answer
    // only comes after 2 s, long after the 300 ms time-out.
    net.lab.StartResponder(net.server,
                           "--delay 2000 --noise-from 10.1.0.3 --noise-to 10.1.0.1 --noise-every 50 --lifetime 4");
    net.lab.Inside(net.client, [&] { EXPECT_EQ(Engine()->PingOnce("10.1.0.2", 32, 300, 1000), -1); });
}

TEST_P(NamespaceTest, AnUnreachableAnswerFromTheTargetEndsTheWait) {
    SKIP_WITHOUT_NAMESPACES();
    PairLab net;
    net.lab.UseIcmpSockets(net.client, GetParam());
    // The target refuses echo requests with an ICMP error of its own; a raw
    // socket reads it as a datagram, a datagram socket as an error report.
    net.lab.Exec(net.server, "nft add table ip kx");
    net.lab.Exec(net.server, "nft 'add chain ip kx in { type filter hook input priority 0 ; }'");
    net.lab.Exec(net.server, "nft add rule ip kx in icmp type echo-request reject with icmp type admin-prohibited");
    net.lab.Inside(net.client, [&] {
        const auto ping = Engine();
        // Ended by the error, and counted with its time (a time-out gives -1).
        EXPECT_GE(ping->PingOnce("10.1.0.2", 32, 3000, 1000), 0);
        // The next request goes out and is answered the same way: the error left nothing pending.
        EXPECT_GE(ping->PingOnce("10.1.0.2", 32, 3000, 1001), 0);
    });
}
