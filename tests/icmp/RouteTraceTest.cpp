// The hop measurement against the real kernel: messages about other requests
// to the same server, already waiting on the socket when a request goes out
// or arriving after their own hop's time-out, must not decide its fate. And
// the repeating trace over such a chain: its figures per hop, its stop.
#include "RawSockets.h"
#include "TraceLab.h"
#include "icmp/EchoPacket.h"
#include "icmp/ICMPPingRaw.h"
#include "icmp/RouteTrace.h"
#include "icmp/TraceReport.h"
#include "platform/Clock.h"
#include "platform/IcmpSocket.h"
#include "platform/Net.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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
};

// Runs body in the client's namespace once on each kind of ICMP socket, with an engine on it.
void OnEitherSocket(TraceLab& net, const std::function<void(ICMPPingRaw& engine)>& body) {
    for (const IcmpSocketKind kind : {IcmpSocketKind::Datagram, IcmpSocketKind::Raw}) {
        SCOPED_TRACE(KindName(kind));
        net.lab.UseIcmpSockets(net.client, kind);
        net.lab.Inside(net.client, [&] {
            ICMPPingRaw engine;
            ASSERT_EQ(engine.SocketKind(), kind);
            body(engine);
        });
    }
}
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
    OnEitherSocket(net, [&](ICMPPingRaw& engine) {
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
    OnEitherSocket(net, [&](ICMPPingRaw& engine) {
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

// A request is waited for until its own time-out and no longer, however many
// other answers arrive meanwhile (the late answer of the request before it
// among them): an answer after the time-out is a loss, and no figure of a hop
// or an echo series passes the time-out.
TEST(RouteTraceTest, AnswersAfterTheTimeOutAreLosses) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    net.AnswerLate(net.router2, "10.2.0.2", 2, 600);
    // The server answers every other echo request 600 ms late.
    net.SlowServer(50, 550);
    OnEitherSocket(net, [&](ICMPPingRaw& engine) {
        const ICMPTraceStatistics hop = TraceHop(engine, "10.3.0.2", 32, 400, 2, 4);
        EXPECT_EQ(hop.Received, 0);
        EXPECT_EQ(hop.Max, -1);
        EXPECT_EQ(hop.LossPercent, 100);
        const ICMPPingStatistics series = engine.PingSeries("10.3.0.2", 6, 32, 400);
        EXPECT_EQ(series.Received, 3);
        EXPECT_EQ(series.Lost, 3);
        EXPECT_GE(series.Min, 50);
        EXPECT_LE(series.Max, 400);
    });
}

namespace {
// A repeating trace's calls, in order: "cycle N" and "hop N" for each hop's figures.
struct RecordedCycles : IRepeatTraceView {
    std::vector<std::string> calls;
    std::vector<ICMPTraceStatistics> firstPass;
    std::function<void(int32_t)> onCycle;
    std::function<bool()> stop = [] { return false; };
    void ShowHop(const ICMPTraceStatistics& hop) override { firstPass.push_back(hop); }
    void ShowName(const std::string&) override {}
    void ShowCycle(int32_t cycle) override {
        calls.push_back("cycle " + std::to_string(cycle));
        if (onCycle)
            onCycle(cycle);
    }
    void ShowHopStats(const RepeatedHop& hop) override { calls.push_back("hop " + std::to_string(hop.Ttl)); }
    bool CancelRequested() override { return stop(); }
};

std::vector<std::string> CallsOf(int cycles, int hops) {
    std::vector<std::string> calls;
    for (int c = 1; c <= cycles; ++c) {
        calls.push_back("cycle " + std::to_string(c));
        for (int h = 1; h <= hops; ++h)
            calls.push_back("hop " + std::to_string(h));
    }
    return calls;
}

std::string Address(uint32_t address) {
    return IPv4ToText(address);
}
}  // namespace

TEST(RouteTraceTest, RepeatKeepsLossJitterAndEveryResponderOfEachHopOverTheCycles) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    // The first router drops its 1st, 4th, 7th ... answer; the server answers
    // the requests alternately 5 and 25 ms late.
    net.ThinRouter(net.router1, 3);
    net.SlowServer(5, 20);
    TraceSettings settings;
    settings.TimeOut = 300;
    settings.Pings = 2;
    settings.ResolveNames = false;
    settings.RepeatIntervalMs = 100;
    net.lab.Inside(net.client, [&] {
        ICMPPingRaw engine;
        RecordedCycles view;
        // From cycle 4 on the second router answers from another address.
        view.onCycle = [&](int32_t cycle) {
            if (cycle == 4) {
                net.lab.Exec(net.router2, "ip addr add 10.2.0.9/24 dev west");
                net.lab.Exec(net.router2, "ip route replace default via 10.2.0.1 src 10.2.0.9");
            }
        };
        const RepeatedTrace trace = RunRepeatedTrace(engine, "10.3.0.2", settings, 6, view);
        EXPECT_TRUE(trace.Reached);
        EXPECT_EQ(trace.Cycles, 6);
        EXPECT_EQ(view.calls, CallsOf(6, 3));
        // Cycle 1 is the single trace, its rows shown as ever.
        ASSERT_EQ(view.firstPass.size(), 3u);
        EXPECT_EQ(view.firstPass[0].Lost, 1);
        ASSERT_EQ(trace.Hops.size(), 3u);

        const RepeatedHop& lossy = trace.Hops[0];
        EXPECT_EQ(lossy.IpText, "10.1.0.2");
        EXPECT_EQ(lossy.Stats.count(), 12);
        EXPECT_EQ(lossy.Stats.lost(), 4);
        EXPECT_NEAR(lossy.Stats.lossPercent(), 33.3, 0.1);
        EXPECT_EQ(TraceRepeatIpCell(lossy), "10.1.0.2");

        const RepeatedHop& moved = trace.Hops[1];
        EXPECT_EQ(moved.Stats.lost(), 0);
        EXPECT_EQ(moved.IpText, "10.2.0.2");
        ASSERT_EQ(moved.OtherIps.size(), 1u);
        EXPECT_EQ(Address(moved.OtherIps[0]), "10.2.0.9");
        EXPECT_EQ(TraceRepeatIpCell(moved), "10.2.0.2 +1");
        EXPECT_EQ(Address(moved.Cycles.back().back().From), "10.2.0.9");

        const RepeatedHop& server = trace.Hops[2];
        EXPECT_TRUE(server.Reached);
        EXPECT_EQ(server.Stats.count(), 12);
        EXPECT_EQ(server.Stats.lost(), 0);
        // Times of about 5 and 25 ms, half each: a deviation of about 10 ms.
        EXPECT_GT(server.Stats.jitter(), 6.0);
        EXPECT_LT(server.Stats.jitter(), 14.0);
        EXPECT_LT(trace.Hops[1].Stats.jitter(), server.Stats.jitter());
        ASSERT_EQ(server.Cycles.size(), 6u);
        for (const std::vector<TraceSample>& cycle : server.Cycles) {
            ASSERT_EQ(cycle.size(), 2u);
            EXPECT_LT(cycle[0].Ms, cycle[1].Ms);
        }
    });
}

TEST(RouteTraceTest, RepeatStopsAfterTheHopUnderWayAndIgnoresLateRepliesOfEarlierCycles) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    // Every reply of the server comes 150 ms after its request's time-out,
    // when the next cycle waits for the same hop's answer.
    net.SlowServer(600);
    TraceSettings settings;
    settings.TimeOut = 450;
    settings.MaxHops = 3;
    settings.Pings = 1;
    settings.ResolveNames = false;
    net.lab.Inside(net.client, [&] {
        ICMPPingRaw engine;
        RecordedCycles view;
        // Asked to stop while the first router is measured in cycle 4 (right
        // after the look before that hop, as a window's stop comes while the
        // hop's requests are out): the stop is seen once that hop has been
        // measured, before the next.
        int32_t cycleNow = 0;
        bool stopAsked = false;
        view.onCycle = [&](int32_t cycle) { cycleNow = cycle; };
        view.stop = [&] {
            const bool asked = stopAsked;
            stopAsked = stopAsked || cycleNow == 4;
            return asked;
        };
        const RepeatedTrace trace = RunRepeatedTrace(engine, "10.3.0.2", settings, 0, view);

        EXPECT_FALSE(trace.Reached);
        EXPECT_EQ(trace.Cycles, 4);
        std::vector<std::string> expected = CallsOf(3, 3);
        expected.insert(expected.end(), {"cycle 4", "hop 1"});
        EXPECT_EQ(view.calls, expected);
        ASSERT_EQ(trace.Hops.size(), 3u);
        EXPECT_EQ(trace.Hops[0].Stats.count(), 4);
        EXPECT_EQ(trace.Hops[0].Stats.lost(), 0);
        EXPECT_EQ(trace.Hops[1].LastCycle, 3);
        // The late replies were never taken for a later cycle's.
        const RepeatedHop& server = trace.Hops[2];
        EXPECT_EQ(server.Stats.count(), 3);
        EXPECT_EQ(server.Stats.lost(), 3);
        EXPECT_EQ(server.IpText, "");
        EXPECT_EQ(TraceRepeatIpCell(server), "*");
    });
}

// A repeating trace starts a cycle at most once per interval, however quickly
// each cycle is done: over two seconds to loopback (one hop, answered at
// once), at most 3 cycles at mtr's 1 s and at most 11 at 200 ms.
TEST(RouteTraceTest, RepeatStartsACycleAtMostOncePerInterval) {
    SKIP_WITHOUT_ICMP_SOCKETS();
    const std::pair<int32_t, int32_t> cases[] = {{1000, 3}, {200, 11}};
    for (const auto& [interval, most] : cases) {
        SCOPED_TRACE(interval);
        TraceSettings settings;
        settings.Pings = 1;
        settings.ResolveNames = false;
        settings.RepeatIntervalMs = interval;
        ICMPPingRaw engine;
        RecordedCycles view;
        const MonoTime start = MonoNow();
        view.stop = [&] { return ElapsedMs(start) >= 2000; };
        const RepeatedTrace trace = RunRepeatedTrace(engine, "127.0.0.1", settings, 0, view);
        EXPECT_TRUE(trace.Reached);
        EXPECT_LE(trace.Cycles, most);
        EXPECT_GE(trace.Cycles, 2);
    }
}
