// The engine against the simulator and plain sockets on loopback.
#include "ChildProcess.h"
#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "platform/UdpSocket.h"
#include "query/VexaProtocol.h"
#include "util/OwnerQueue.h"

#include "../ErrorOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace {
// Milliseconds on the monotonic clock, used only for differences such as wait deadlines and answer
// delays.
uint64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(MonoNow().time_since_epoch()).count();
}

uint32_t Loopback() {
    return htonl(0x7F000001);
}

// One applied answer, with the thread that applied it and when, so tests can check the delivery
// thread and the timing.
struct Reply {
    VexaAnswer answer;
    std::string ip;
    uint16_t port = 0;
    std::thread::id thread;
    uint64_t atMs = 0;
};

// An engine whose answers are collected on the test's own thread.
struct Engine {
    // owner and replies are declared before vexa, so they exist before the engine is built and
    // outlive it when an Engine is destroyed; the callback records the thread it runs on, which is
    // the one calling RunPending.
    explicit Engine(int32_t localPort = 0)
        : vexa(std::make_unique<VexaProtocol>(localPort, owner.Poster(),
                                              [this](const VexaAnswer& a, const std::string& ip, uint16_t port, MonoTime) {
                                                  replies.push_back({a, ip, port, std::this_thread::get_id(), NowMs()});
                                              })) {}

    // Applies answers until there are count of them or ms have passed.
    bool WaitFor(size_t count, uint32_t ms) {
        // Answers reach replies only while owner.RunPending runs posted work, so waiting means
        // running the queue in 10 ms slices until count is reached or the deadline passes.
        for (const uint64_t end = NowMs() + ms; replies.size() < count && NowMs() < end;)
            owner.RunPending(10);
        return replies.size() >= count;
    }

    OwnerQueue owner;
    std::vector<Reply> replies;
    std::unique_ptr<VexaProtocol> vexa;
};

// A plain socket playing a server by hand.
struct Peer {
    // Bound to an ephemeral loopback port, whose number the tests give the engine as the address
    // to query.
    Peer() {
        socket.Open();
        socket.Bind(Loopback(), 0);
    }
    // The next datagram within ms: its size and sender port, or -1.
    long Receive(uint16_t& fromPort, uint32_t ms = 1000) {
        uint32_t from = 0;
        // Waits on the socket, or on the wake signal, for at most ms; any result but Readable
        // gives -1 without reading.
        if (WaitForDatagram(socket, wake, static_cast<int>(ms)) != WaitResult::Readable)
            return -1;
        return socket.ReceiveFrom(buffer, sizeof buffer, from, fromPort);
    }
    void Send(const std::vector<uint8_t>& datagram, uint16_t toPort) {
        socket.SendTo(datagram.data(), datagram.size(), Loopback(), toPort);
    }
    UdpSocket socket;
    WakeSignal wake;
    uint8_t buffer[9000];
};

// Counts the entries of a /proc directory: on /proc/self/fd these are open descriptors, on
// /proc/self/task the process's threads.
size_t Entries(const char* dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

}  // namespace

TEST(VexaProtocolTest, SimulatorAnswerIsDecodedOnTheOwnerThread) {
    VexaSimulator sim({"--port", "0", "--name", "A&B", "--players", "5", "--max", "16", "--dedicated", "1", "--type",
                       "3", "--version", "3.2.1"});
    Engine e;
    // IsActive stays false until the first SendQuery opens and binds the socket.
    EXPECT_FALSE(e.vexa->IsActive());  // nothing bound before the first query
    e.vexa->SendQuery("127.0.0.1", sim.Ports()[0]);
    EXPECT_TRUE(e.vexa->IsActive());
    ASSERT_TRUE(e.WaitFor(1, 2000));
    const Reply& r = e.replies[0];
    EXPECT_EQ(r.answer.gameName, "A B");
    EXPECT_EQ(r.answer.players, "5/16");
    EXPECT_EQ(r.answer.gameType, 3);
    EXPECT_TRUE(r.answer.dedicated);
    EXPECT_EQ(r.answer.version, "03.02.01");
    EXPECT_EQ(r.ip, "127.0.0.1");
    EXPECT_EQ(r.port, sim.Ports()[0]);
    // The answer came in on the engine's receiver thread, yet the callback ran on the test thread,
    // by way of the owner queue.
    EXPECT_EQ(r.thread, std::this_thread::get_id());
}

TEST(VexaProtocolTest, DelayedAnswerArrivesAfterItsDelay) {
    VexaSimulator sim({"--port", "0", "--delay", "150"});
    Engine e;
    const uint64_t start = NowMs();
    // A host name is resolved as well; the delay is measured from before the send, so the answer
    // can come no sooner than 150 ms later.
    e.vexa->SendQuery("localhost", sim.Ports()[0]);
    ASSERT_TRUE(e.WaitFor(1, 3000));
    EXPECT_GE(e.replies[0].atMs - start, 150u);
}

TEST(VexaProtocolTest, DroppedQueriesStayUnanswered) {
    VexaSimulator sim({"--port", "0", "--drop-every", "3"});
    Engine e;
    std::vector<bool> answered;
    for (int i = 0; i < 6; ++i) {
        const size_t before = e.replies.size();
        e.vexa->SendQuery("127.0.0.1", sim.Ports()[0]);
        answered.push_back(e.WaitFor(before + 1, 300));
    }
    // With --drop-every 3 the third and sixth queries go unanswered; each wait is capped at 300
    // ms, so a dropped query costs no more than that.
    EXPECT_EQ(answered, (std::vector<bool>{true, true, false, true, true, false}));
}

TEST(VexaProtocolTest, WrongSizedAnswersAreDropped) {
    VexaSimulator short_({"--port", "0", "--answer-size", "263"});
    VexaSimulator long_({"--port", "0", "--answer-size", "265"});
    VexaSimulator good({"--port", "0"});
    Engine e;
    e.vexa->SendQuery("127.0.0.1", short_.Ports()[0]);
    e.vexa->SendQuery("127.0.0.1", long_.Ports()[0]);
    e.vexa->SendQuery("127.0.0.1", good.Ports()[0]);
    // Waits for the one good answer, then gives the wrong-sized ones 300 ms more to show up; none
    // may.
    ASSERT_TRUE(e.WaitFor(1, 2000));
    e.WaitFor(2, 300);
    ASSERT_EQ(e.replies.size(), 1u);
    EXPECT_EQ(e.replies[0].port, good.Ports()[0]);
}

TEST(VexaProtocolTest, GarbageFromAnySenderIsDroppedAndReceivingGoesOn) {
    Engine e;
    Peer peer;
    e.vexa->SendQuery("127.0.0.1", peer.socket.LocalPort());
    uint16_t enginePort = 0;
    // The 24-byte query tells the peer the port the engine sends from, which is where every later
    // datagram is sent.
    ASSERT_EQ(peer.Receive(enginePort), 24);

    const std::vector<uint8_t> answer = EncodeVexaAnswer(VexaServerState{});
    std::vector<uint8_t> oversized = answer;  // an answer with more behind it is no answer
    oversized.resize(9000, 0);
    for (const size_t size : {size_t(0), size_t(1), size_t(263), size_t(265), size_t(8192)})
        peer.Send(std::vector<uint8_t>(size, 0xA5), enginePort);
    // Its first 264 bytes form a valid answer, yet the whole datagram is longer and must be
    // refused, so the receiver has to see a datagram's real size and not just what fits its
    // buffer.
    peer.Send(oversized, enginePort);
    Peer stranger;
    stranger.Send(std::vector<uint8_t>(264, 0xFF), enginePort);  // 264 bytes decode, whoever sends them
    peer.Send(answer, enginePort);

    ASSERT_TRUE(e.WaitFor(2, 2000));
    e.WaitFor(3, 200);
    ASSERT_EQ(e.replies.size(), 2u);
    // Arrival order is kept: the stranger's datagram went out before the peer's answer.
    EXPECT_EQ(e.replies[0].port, stranger.socket.LocalPort());
    EXPECT_EQ(e.replies[1].port, peer.socket.LocalPort());
}

TEST(VexaProtocolTest, AnswerFromAnotherPortCarriesThatPort) {
    VexaSimulator sim({"--port", "0", "--reply-port", "0"});
    Engine e;
    e.vexa->SendQuery("127.0.0.1", sim.Ports()[0]);
    ASSERT_TRUE(e.WaitFor(1, 2000));
    // The reply names the port that sent the answer, not the port the query went to.
    EXPECT_EQ(e.replies[0].port, sim.ReplyPort());
    EXPECT_NE(e.replies[0].port, sim.Ports()[0]);
}

// A thousand simulated servers, each on its own port; nothing is applied before WaitFor, so every
// answer has to wait inside the engine until the owner runs.
TEST(VexaProtocolTest, BurstOfAThousandAnswersIsNotLost) {
    std::vector<std::string> options;
    for (int i = 0; i < 1000; ++i)
        options.insert(options.end(), {"--port", "0"});
    VexaSimulator sim(options);
    Engine e;
    // Every query goes out before a single answer is applied.
    for (const uint16_t port : sim.Ports())
        e.vexa->SendQuery("127.0.0.1", port);
    EXPECT_TRUE(e.WaitFor(1000, 5000)) << e.replies.size();
}

TEST(VexaProtocolTest, AnswersThatCameWhileTheOwnerWasBusyAreAppliedTogetherInsideTheScope) {
    Peer peer;
    Engine e;
    int scopes = 0;
    bool inScope = false;
    std::vector<bool> appliedInScope;
    // Replaces the engine built by the constructor with one whose callback also notes whether it
    // ran inside the hand-over scope.
    e.vexa = std::make_unique<VexaProtocol>(0, e.owner.Poster(),
                                            [&](const VexaAnswer& a, const std::string& ip, uint16_t port, MonoTime) {
                                                e.replies.push_back({a, ip, port, std::this_thread::get_id(), 0});
                                                appliedInScope.push_back(inScope);
                                            });
    // The scope wraps applyAll, which applies a batch of answers on the owner thread; counting its
    // calls counts the hand-overs.
    e.vexa->SetHandOverScope([&](const std::function<void()>& applyAll) {
        ++scopes;
        inScope = true;
        applyAll();
        inScope = false;
    });
    uint16_t local = 0;
    e.vexa->SendQuery("127.0.0.1", peer.socket.LocalPort());
    ASSERT_EQ(peer.Receive(local), 24);

    // A burst while the owner runs nothing: the receiver keeps reading, and
    // what it read goes over in one hand-over once the first one is applied.
    constexpr int kBurst = 3000;
    for (int i = 0; i < kBurst; ++i) {
        VexaServerState state;
        state.name = "S" + std::to_string(i);
        peer.Send(EncodeVexaAnswer(state), local);
    }
    // The sleep lets the whole burst arrive while the owner runs nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(e.WaitFor(kBurst, 5000)) << e.replies.size();
    for (int i = 0; i < kBurst; ++i)
        ASSERT_EQ(e.replies[size_t(i)].answer.gameName, "S" + std::to_string(i)) << "in arrival order";
    EXPECT_EQ(std::count(appliedInScope.begin(), appliedInScope.end(), true), kBurst);
    // For 3000 answers at most two hand-overs were needed.
    EXPECT_LE(scopes, 2);
}

TEST(VexaProtocolTest, SetLocalPortKeepsTheSocketOrMovesToTheNewPort) {
    Peer peer;
    // An explicit free port, so the source port of the query can be compared with it.
    const uint16_t first = FreeUdpPort();
    Engine e(first);
    uint16_t from = 0;
    e.vexa->SendQuery("127.0.0.1", peer.socket.LocalPort());
    ASSERT_EQ(peer.Receive(from), 24);
    EXPECT_EQ(from, first);

    // The same port: the socket stays open and keeps receiving without a new send.
    e.vexa->SetLocalPort(first);
    EXPECT_TRUE(e.vexa->IsActive());
    // No query comes before this answer, so receiving it shows the socket bound to first is still
    // open.
    peer.Send(EncodeVexaAnswer(VexaServerState{}), first);
    ASSERT_TRUE(e.WaitFor(1, 2000));

    // Another port: the old socket is closed at once, the next query leaves from the new one.
    const uint16_t second = FreeUdpPort();
    e.vexa->SetLocalPort(second);
    EXPECT_FALSE(e.vexa->IsActive());
    UdpSocket taker;
    taker.Open();
    // Binding first from another socket succeeds only because the engine has released that port.
    EXPECT_EQ(taker.Bind(0, first), 0);
    taker.Close();
    e.vexa->SendQuery("127.0.0.1", peer.socket.LocalPort());
    ASSERT_EQ(peer.Receive(from), 24);
    EXPECT_EQ(from, second);
    peer.Send(EncodeVexaAnswer(VexaServerState{}), second);
    EXPECT_TRUE(e.WaitFor(2, 2000));
}

TEST(VexaProtocolTest, DestructionStopsTheReceiverWithoutLeaks) {
    VexaSimulator sim({"--port", "0"});
    // Descriptors and threads are counted before any engine exists, and each round must return to
    // these numbers.
    const size_t fdsBefore = Entries("/proc/self/fd");
    const size_t threadsBefore = Entries("/proc/self/task");
    // Once idle in its wait, once stuck handing over an answer the owner never takes.
    for (const bool pendingHandOver : {false, true}) {
        Engine e;
        e.vexa->SendQuery("127.0.0.1", sim.Ports()[0]);
        // The first SendQuery starts exactly one receiver thread.
        EXPECT_EQ(Entries("/proc/self/task"), threadsBefore + 1);
        // Gives the simulator's answer time to arrive; in the pending round the owner never runs,
        // so the hand-over stays queued.
        SleepMs(200);
        if (!pendingHandOver)
            e.WaitFor(1, 2000);
        const uint64_t start = NowMs();
        e.vexa.reset();
        // Destruction must not wait on the stuck hand-over; it ends within 1100 ms in both rounds.
        EXPECT_LT(NowMs() - start, 1100u) << pendingHandOver;
        EXPECT_EQ(Entries("/proc/self/fd"), fdsBefore);
        EXPECT_EQ(Entries("/proc/self/task"), threadsBefore);
        // A hand-over that outlived the engine does nothing when it finally runs.
        const size_t replies = e.replies.size();
        // Runs whatever the destroyed engine left queued; the reply count must not grow.
        e.owner.RunPending(0);
        EXPECT_EQ(e.replies.size(), replies);
        EXPECT_EQ(replies, pendingHandOver ? 0u : 1u);
    }
}

TEST(VexaProtocolTest, FailuresReachTheCallerWithTheirMessage) {
    UdpSocket holder;
    holder.Open();
    ASSERT_EQ(holder.Bind(0, 0), 0);
    const std::string busy = std::to_string(holder.LocalPort());
    // holder keeps its port bound, so this engine's bind fails with error 98, EADDRINUSE on Linux.
    Engine taken(holder.LocalPort());
    Engine e;
    // Each action throws, and ErrorOf gives the message: a bind failure for the busy port, a
    // resolve failure for a .invalid name, error 22 (EINVAL) for destination port 0, a range check
    // for destination 70000, and a bind failure for local port 70000.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { taken.vexa->SendQuery("127.0.0.1", 9); }, "Unable to bind the local port " + busy + " !\r\nError: 98"},
        {[&] { e.vexa->SendQuery("nosuch.invalid", 9); }, "Unable to resolve host nosuch.invalid !"},
        {[&] { e.vexa->SendQuery("127.0.0.1", 0); }, "Unable to send to socket !\r\nError: 22"},
        {[&] { e.vexa->SendQuery("127.0.0.1", 70000); }, "Invalid port 70000 !"},
        {[&] { Engine(70000).vexa->SendQuery("127.0.0.1", 9); },
         "Unable to bind the local port 70000 !\r\nError: 22"},
    };
    for (const auto& [action, message] : cases)
        EXPECT_EQ(ErrorOf(action), message);

    // A failed bind leaves nothing half open: once the port is free, it works.
    EXPECT_FALSE(taken.vexa->IsActive());
    holder.Close();
    // The same engine tries the bind again on its next query, and BoundPort then reports the port
    // that was busy before.
    EXPECT_EQ(ErrorOf([&] { taken.vexa->SendQuery("127.0.0.1", 9); }), "(no error)");
    EXPECT_EQ(taken.vexa->BoundPort(), std::stoi(busy));
}
