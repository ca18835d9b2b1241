// The hop measurement against the real kernel: messages about other requests
// to the same server, already waiting on the socket when a request goes out
// or arriving after their own hop's time-out, must not decide its fate.
#include "RawSockets.h"
#include "TraceLab.h"
#include "icmp/EchoPacket.h"
#include "icmp/ICMPPingRaw.h"
#include "icmp/RouteTrace.h"
#include "platform/IcmpSocket.h"
#include "platform/Net.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// A time-exceeded message (ICMP only: the kernel adds the IP header) quoting
// an echo request from the client to `destination`.
std::vector<uint8_t> ForgedTimeExceeded(const char* destination, uint16_t identifier, uint16_t sequence) {
    std::vector<uint8_t> m(8 + 20 + 8, 0);
    m[0] = 11;
    uint8_t* ip = &m[8];
    ip[0] = 0x45;
    ip[8] = 1;
    ip[9] = 1;
    uint32_t from = 0, to = 0;
    ParseIPv4("10.1.0.1", from);
    ParseIPv4(destination, to);
    std::memcpy(ip + 12, &from, 4);
    std::memcpy(ip + 16, &to, 4);
    uint8_t* icmp = ip + 20;
    icmp[0] = kIcmpEchoRequest;
    icmp[4] = static_cast<uint8_t>(identifier);
    icmp[5] = static_cast<uint8_t>(identifier >> 8);
    icmp[6] = static_cast<uint8_t>(sequence);
    icmp[7] = static_cast<uint8_t>(sequence >> 8);
    const uint16_t sum = InternetChecksum(m.data(), m.size());
    m[2] = static_cast<uint8_t>(sum);
    m[3] = static_cast<uint8_t>(sum >> 8);
    return m;
}

// The hops a trace shows, in order.
struct RecordedTrace : ITraceView {
    std::vector<ICMPTraceStatistics> hops;
    void ShowHop(const ICMPTraceStatistics& hop) override { hops.push_back(hop); }
    void ShowName(const std::string&) override {}
    bool CancelRequested() override { return false; }
    void LetMessagesThrough() override {}
};
}  // namespace

TEST(RouteTraceTest, MessagesAboutOtherRequestsDoNotLoseTheAnswer) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    // A raw socket reads the forged messages below as they are sent.
    net.lab.UseIcmpSockets(net.client, IcmpSocketKind::Raw);
    net.lab.Inside(net.client, [] {
        ICMPPingRaw engine;
        ASSERT_EQ(engine.SocketKind(), IcmpSocketKind::Raw);
        // Sent to ourselves, so they queue on the engine's socket ahead of
        // the router's true answer: another program's trace to the same
        // server, a late answer to an earlier request of ours, and one about
        // another server.
        const int sender = OpenRawIcmpSocket();
        ASSERT_GE(sender, 0);
        uint32_t self = 0;
        ParseIPv4("10.1.0.1", self);
        const uint16_t foreign = static_cast<uint16_t>(engine.Identifier() ^ 0x5A5A);
        for (const auto& m : {ForgedTimeExceeded("10.3.0.2", foreign, kTraceFirstSequence),
                              ForgedTimeExceeded("10.3.0.2", engine.Identifier(), kTraceFirstSequence - 1),
                              ForgedTimeExceeded("10.9.9.9", engine.Identifier(), kTraceFirstSequence)})
            ASSERT_EQ(SendDatagram(sender, self, m.data(), m.size()), static_cast<long>(m.size()));
        CloseSocket(sender);

        const ICMPTraceStatistics hop = TraceHop(engine, "10.3.0.2", 32, 1000, 1, 2);
        EXPECT_EQ(hop.Received, 2);
        EXPECT_EQ(hop.LossPercent, 0);
        EXPECT_EQ(hop.IpText, "10.1.0.2");
        EXPECT_FALSE(hop.Reached);
    });
}

TEST(RouteTraceTest, LateAnswersToEarlierRequestsDoNotCountOnEitherSocket) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    for (const IcmpSocketKind kind : {IcmpSocketKind::Datagram, IcmpSocketKind::Raw}) {
        SCOPED_TRACE(KindName(kind));
        net.lab.UseIcmpSockets(net.client, kind);
        net.lab.Inside(net.client, [&] {
            ICMPPingRaw engine;
            ASSERT_EQ(engine.SocketKind(), kind);
            // Left unread: the first router's time-exceeded for an earlier
            // request to the server, and for a request of the hop's own
            // sequence to another address. Both reach the socket before the
            // second router's answers, which come from farther away and later.
            uint32_t server = 0, router2 = 0;
            ParseIPv4("10.3.0.2", server);
            ParseIPv4("10.2.0.2", router2);
            engine.SendEchoRequest(server, 32, 1000, kTraceFirstSequence - 1, 1);
            engine.SendEchoRequest(router2, 32, 1000, TraceSequence(2, 1, 0), 1);

            // One request: either early message taken for its answer would name the first router.
            const ICMPTraceStatistics hop = TraceHop(engine, "10.3.0.2", 32, 1000, 2, 1);
            EXPECT_EQ(hop.Received, 1);
            EXPECT_EQ(hop.IpText, "10.2.0.2");
            EXPECT_FALSE(hop.Reached);
            // The target's own reply reaches it on the next hop.
            const ICMPTraceStatistics last = TraceHop(engine, "10.3.0.2", 32, 1000, 3, 2);
            EXPECT_EQ(last.Received, 2);
            EXPECT_EQ(last.IpText, "10.3.0.2");
            EXPECT_TRUE(last.Reached);
        });
    }
}

TEST(RouteTraceTest, LateRouterShowsSilentAndTheNextHopIsNotTakenForIt) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    // The second router's answers come 600 ms after each request, past the
    // 450 ms time-out: 150 ms into the next hop's wait, which the server
    // ends after 300 ms. A late answer taken for the next hop's would show the
    // second router there and the server one hop farther.
    net.AnswerLate(net.router2, "10.2.0.2", 2, 600);
    net.SlowServer(300);
    TraceSettings settings;
    settings.TimeOut = 450;
    settings.MaxHops = 5;
    settings.Pings = 1;
    settings.ResolveNames = false;
    for (const IcmpSocketKind kind : {IcmpSocketKind::Datagram, IcmpSocketKind::Raw}) {
        SCOPED_TRACE(KindName(kind));
        net.lab.UseIcmpSockets(net.client, kind);
        net.lab.Inside(net.client, [&] {
            ICMPPingRaw engine;
            ASSERT_EQ(engine.SocketKind(), kind);
            RecordedTrace view;
            EXPECT_TRUE(RunRouteTrace(engine, "10.3.0.2", settings, view));
            std::vector<std::string> shown;
            for (const ICMPTraceStatistics& hop : view.hops)
                shown.push_back(hop.IpText);
            ASSERT_EQ(shown, (std::vector<std::string>{"10.1.0.2", "", "10.3.0.2"}));
            EXPECT_EQ(view.hops[1].Received, 0);
            EXPECT_EQ(view.hops[1].LossPercent, 100);
            EXPECT_EQ(view.hops[2].LossPercent, 0);
            EXPECT_TRUE(view.hops[2].Reached);
        });
    }
}
