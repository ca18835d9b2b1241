// A sweep over many servers: sent from the engine's thread, paced by the
// send window, told to the owner in order with the answers.
#include "ChildProcess.h"
#include "platform/Clock.h"
#include "platform/UdpSocket.h"
#include "query/SendWindow.h"
#include "query/VexaProtocol.h"
#include "util/OwnerQueue.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
// What the owner heard, in the order it heard it.
struct Heard {
    enum Kind { Sent, Failed, Answer, Done } kind;
    size_t index = 0;  // a send's target
    uint16_t port = 0;  // an answer's sender
    MonoTime at;
    std::string failure;
};

struct Sweeper {
    Sweeper()
        : vexa(0, owner.Poster(), [this](const VexaAnswer&, const std::string&, uint16_t port, MonoTime at) {
              heard.push_back({Heard::Answer, 0, port, at, {}});
          }) {}

    void Sweep(std::vector<UdpEndpoint::SweepTarget> targets, int64_t holdMs = SendWindow::kHoldMs) {
        UdpEndpoint::SweepHandlers handlers;
        handlers.sent = [this](size_t index, MonoTime at, const std::string& failure) {
            heard.push_back({failure.empty() ? Heard::Sent : Heard::Failed, index, 0, at, failure});
        };
        handlers.done = [this] { heard.push_back({Heard::Done, 0, 0, MonoNow(), {}}); };
        vexa.Sweep(std::move(targets), std::move(handlers), holdMs);
    }
    // Runs hand-overs until `pred` holds or ms have passed.
    template <typename Pred>
    bool RunUntil(Pred pred, int ms) {
        for (const MonoTime end = MonoNow() + std::chrono::milliseconds(ms); !pred() && MonoNow() < end;)
            owner.RunPending(10);
        return pred();
    }
    size_t Count(Heard::Kind kind) const {
        return size_t(std::count_if(heard.begin(), heard.end(), [kind](const Heard& h) { return h.kind == kind; }));
    }
    bool IsDone() const { return Count(Heard::Done) > 0; }

    OwnerQueue owner;
    std::vector<Heard> heard;
    VexaProtocol vexa;
};

// A socket on loopback that takes queries and never answers.
struct SilentPeer {
    SilentPeer() {
        socket.Open();
        socket.Bind(htonl(0x7F000001), 0);
    }
    UdpSocket socket;
};

// The places the engine's window allows for a sweep of `targets`.
size_t CapacityFor(const VexaProtocol& vexa, size_t targets) {
    SendWindow window;
    window.Limit(vexa.ReceiveBufferBytes(), targets);
    return window.Capacity();
}
}  // namespace

TEST(VexaSweepTest, EverySendIsToldInOrderBeforeItsAnswerAndTheEndComesLast) {
    std::vector<std::string> options;
    for (int i = 0; i < 1000; ++i)
        options.insert(options.end(), {"--port", "0"});
    VexaSimulator sim(options);
    Sweeper s;
    std::vector<UdpEndpoint::SweepTarget> targets;
    std::map<uint16_t, size_t> indexOfPort;
    for (const uint16_t port : sim.Ports()) {
        indexOfPort[port] = targets.size();
        targets.push_back({"127.0.0.1", port});
    }
    s.Sweep(targets);
    ASSERT_TRUE(s.RunUntil([&] { return s.IsDone() && s.Count(Heard::Answer) == targets.size(); }, 10000))
        << s.Count(Heard::Sent) << " sent, " << s.Count(Heard::Answer) << " answered";

    std::vector<bool> sent(targets.size(), false);
    std::vector<MonoTime> sentAt(targets.size());
    size_t nextIndex = 0;
    bool done = false;
    for (const Heard& h : s.heard) {
        switch (h.kind) {
        case Heard::Sent:
            EXPECT_FALSE(done) << "a send after the end";
            EXPECT_EQ(h.index, nextIndex++) << "sends are told in the targets' order";
            sent[h.index] = true;
            sentAt[h.index] = h.at;
            break;
        case Heard::Answer: {
            const size_t index = indexOfPort.at(h.port);
            ASSERT_TRUE(sent[index]) << "the answer of " << index << " came before its send";
            EXPECT_GE(h.at, sentAt[index]);
            break;
        }
        case Heard::Done:
            EXPECT_EQ(nextIndex, targets.size()) << "the end before the last send";
            done = true;
            break;
        case Heard::Failed:
            ADD_FAILURE() << h.failure;
        }
    }
}

TEST(VexaSweepTest, SilentServersHoldTheirPlacesForTheHoldTimeThenTheSweepGoesOn) {
    SilentPeer peer;
    Sweeper s;
    // The socket is bound by a first sweep, so its buffer, and the window, are known.
    s.Sweep({{"127.0.0.1", peer.socket.LocalPort()}});
    ASSERT_TRUE(s.RunUntil([&] { return s.IsDone(); }, 2000));
    const size_t capacity = CapacityFor(s.vexa, 100000);
    ASSERT_LT(capacity, 20000u) << "a receive buffer this large needs a larger sweep";
    const size_t n = 2 * capacity + 1;
    s.heard.clear();
    constexpr int64_t kHoldMs = 60;
    s.Sweep(std::vector<UdpEndpoint::SweepTarget>(n, {"127.0.0.1", peer.socket.LocalPort()}), kHoldMs);
    ASSERT_TRUE(s.RunUntil([&] { return s.IsDone(); }, 10000)) << s.Count(Heard::Sent);
    ASSERT_EQ(s.Count(Heard::Sent), n);
    // Nothing answers: the window fills, and each window's worth waits for the hold time of the one before.
    const MonoTime first = s.heard[0].at;
    EXPECT_LT(MsBetween(first, s.heard[capacity - 1].at), kHoldMs);
    EXPECT_GE(MsBetween(first, s.heard[capacity].at), kHoldMs);
    EXPECT_GE(MsBetween(first, s.heard[2 * capacity].at), 2 * kHoldMs);
}

TEST(VexaSweepTest, ATargetThatCannotBeSentToIsToldAndTheOthersGoOut) {
    SilentPeer peer;
    Sweeper s;
    const uint16_t good = peer.socket.LocalPort();
    s.Sweep({{"127.0.0.1", good}, {"127.0.0.1", 70000}, {"127.0.0.1", 0}, {"127.0.0.1", good}});
    ASSERT_TRUE(s.RunUntil([&] { return s.IsDone(); }, 2000));
    ASSERT_EQ(s.heard.size(), 5u);
    EXPECT_EQ(s.heard[0].kind, Heard::Sent);
    EXPECT_EQ(s.heard[1].failure, "Invalid port 70000 !");
    EXPECT_EQ(s.heard[2].failure, "Unable to send to socket !\r\nError: 22");
    EXPECT_EQ(s.heard[3].kind, Heard::Sent);
    EXPECT_EQ(s.heard[4].kind, Heard::Done);
}

TEST(VexaSweepTest, ASweepCutShortStillEndsAndAGoneEngineTellsNothing) {
    SilentPeer peer;
    for (const bool destroy : {false, true}) {
        auto s = std::make_unique<Sweeper>();
        s->Sweep({{"127.0.0.1", peer.socket.LocalPort()}});
        ASSERT_TRUE(s->RunUntil([&] { return s->IsDone(); }, 2000));
        s->heard.clear();
        // Far more than a window's worth, each held for a long time: the sweep is stuck pacing.
        const size_t n = 3 * CapacityFor(s->vexa, 100000);
        s->Sweep(std::vector<UdpEndpoint::SweepTarget>(n, {"127.0.0.1", peer.socket.LocalPort()}), 10000);
        s->RunUntil([&] { return s->Count(Heard::Sent) > 0; }, 2000);
        const MonoTime start = MonoNow();
        if (destroy) {
            // The engine goes with its owner; the queue it posted its end to stays.
            OwnerQueue keep = s->owner;
            s.reset();
            EXPECT_LT(MsBetween(start, MonoNow()), 1100);
            // What it queued up to its end finds it gone, and does nothing.
            EXPECT_GE(keep.RunPending(0), 1u);
            continue;
        }
        // Another local port closes the socket at once.
        s->vexa.SetLocalPort(1);
        EXPECT_LT(MsBetween(start, MonoNow()), 1100);
        s->owner.RunPending(0);
        EXPECT_EQ(s->Count(Heard::Done), 1u);
        EXPECT_LT(s->Count(Heard::Sent), n);
        EXPECT_EQ(s->heard.back().kind, Heard::Done);
    }
}

TEST(VexaSweepTest, HostNamesAmongAddressesAreLookedUpAndEveryTargetIsToldInOrder) {
    VexaSimulator sim({"--port", "0", "--port", "0", "--port", "0", "--port", "0"});
    const std::vector<uint16_t>& p = sim.Ports();
    Sweeper s;
    s.Sweep({{"127.0.0.1", p[0]}, {"localhost", p[1]}, {"localhost", p[2]}, {"127.0.0.1", p[3]}});
    ASSERT_TRUE(s.RunUntil([&] { return s.IsDone() && s.Count(Heard::Answer) == 4; }, 5000))
        << s.Count(Heard::Sent) << " sent, " << s.Count(Heard::Answer) << " answered";
    std::vector<size_t> told;
    for (const Heard& h : s.heard)
        if (h.kind == Heard::Sent || h.kind == Heard::Failed)
            told.push_back(h.index);
    EXPECT_EQ(told, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(s.Count(Heard::Failed), 0u);
}
