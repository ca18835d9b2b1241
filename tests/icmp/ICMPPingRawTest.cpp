// The engine against the kernel's own echo on loopback.
#include "RawSockets.h"
#include "icmp/ICMPPingRaw.h"
#include "platform/IcmpSocket.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"

#include "../ErrorOf.h"

#include <gtest/gtest.h>

#include <atomic>

#include <arpa/inet.h>
#include <functional>

namespace {
// inet_addr gives the address in network byte order, the form SendEchoRequest takes; PingOnce and
// PingSeries take the text instead.
const uint32_t kLoopback = ::inet_addr("127.0.0.1");
}  // namespace

TEST(ICMPPingRawTest, SeriesOnLoopbackIsAnsweredAndAStopEndsIt) {
    SKIP_WITHOUT_ICMP_SOCKETS();
    ICMPPingRaw ping;
    std::atomic<bool> stop{false};
    ping.SetStopFlag(&stop);
    // Four requests with a 32-byte payload and a 1000 ms time-out; Min, Avg and Max are the
    // round-trip times of the answered ones.
    const ICMPPingStatistics s = ping.PingSeries("127.0.0.1", 4, 32, 1000);
    EXPECT_EQ(s.Count, 4);
    EXPECT_EQ(s.Received, 4);
    EXPECT_EQ(s.Lost, 0);
    EXPECT_EQ(s.AllLost, 0);
    EXPECT_GE(s.Min, 0);
    EXPECT_LE(s.Min, s.Avg);
    EXPECT_LE(s.Avg, s.Max);

    // Stopped: the request under way counts as lost and no other is sent.
    stop = true;
    // The flag is already set when the series starts, so only the first request is counted, and it
    // is counted as unanswered.
    const ICMPPingStatistics stopped = ping.PingSeries("127.0.0.1", 4, 32, 0);
    EXPECT_EQ(stopped.Count, 1);
    EXPECT_EQ(stopped.Received, 0);
}

// PingOnce gives the time in ms, or -1 when nothing answered; 1000 + size gives each request its
// own sequence, so a late reply to an earlier size cannot be taken for this one.
TEST(ICMPPingRawTest, EveryPayloadSizeIsAnswered) {
    SKIP_WITHOUT_ICMP_SOCKETS();
    ICMPPingRaw ping;
    // 4000 bytes: the reply is larger than the 2000-byte receive buffer and
    // arrives cut short, which must still count as the answer.
    for (const int32_t size : {0, 3, 32, 1472, 4000})
        EXPECT_GE(ping.PingOnce("127.0.0.1", size, 1000, 1000 + size), 0) << size;
}

// Every step runs on the same engine and sees the options the earlier steps left, so the expected
// counts hold only in this order.
TEST(ICMPPingRawTest, OptionsAreSetOnlyWhenTheyChange) {
    SKIP_WITHOUT_ICMP_SOCKETS();
    ICMPPingRaw ping;
    const struct {
        const char* step;
        std::function<void()> action;
        uint64_t calls;
    } steps[] = {
        {"first request sets receive and send time-out", [&] { ping.PingOnce("127.0.0.1", 32, 500, 1000); }, 2},
        {"same time-out again", [&] { ping.PingOnce("127.0.0.1", 32, 500, 1001); }, 0},
        {"new payload size only", [&] { ping.PingOnce("127.0.0.1", 64, 500, 1002); }, 0},
        {"another time-out", [&] { ping.PingOnce("127.0.0.1", 64, 700, 1003); }, 2},
        {"a TTL", [&] { ping.SendEchoRequest(kLoopback, 64, 700, 1004, 64); }, 1},
        {"the same TTL", [&] { ping.SendEchoRequest(kLoopback, 64, 700, 1005, 64); }, 0},
        {"no TTL", [&] { ping.SendEchoRequest(kLoopback, 64, 700, 1006, -1); }, 0},
        {"reset re-applies the time-out", [&] { ping.ResetSocket(); }, 2},
        {"the TTL is set on the new socket", [&] { ping.SendEchoRequest(kLoopback, 64, 700, 1007, 64); }, 1},
        {"a series with the same time-out", [&] { ping.PingSeries("127.0.0.1", 3, 64, 700); }, 2},
        {"a series with a new time-out", [&] { ping.PingSeries("127.0.0.1", 3, 64, 900); }, 2 + 2},
    };
    for (const auto& s : steps) {
        // SocketOptionCalls counts the socket option calls made so far; the difference across one
        // step is that step's count.
        const uint64_t before = SocketOptionCalls();
        s.action();
        EXPECT_EQ(SocketOptionCalls() - before, s.calls) << s.step;
    }
}

// ErrorOf gives the message of the error the action throws.
TEST(ICMPPingRawTest, FailuresCarryTheProgramsMessages) {
    SKIP_WITHOUT_ICMP_SOCKETS();
    ICMPPingRaw ping;
    // The kernel refuses a broadcast without SO_BROADCAST (EACCES) and a TTL above 255 (EINVAL).
    EXPECT_EQ(ErrorOf([&] { ping.PingOnce("255.255.255.255", 32, 500, 1000); }),
              "Unable to send to socket !\r\nError: 13");
    EXPECT_EQ(ErrorOf([&] { ping.SendEchoRequest(kLoopback, 32, 500, 1000, 300); }),
              "Unable to set socket option, TTL !\r\nError: 22");
    // A 65508-byte payload makes a 65516-byte ICMP message, which with the 20-byte IP header is
    // 65536 bytes, one more than an IPv4 datagram can hold; the kernel refuses it with error 90
    // (EMSGSIZE).
    EXPECT_EQ(ErrorOf([&] { ping.PingOnce("127.0.0.1", 65508, 500, 1000); }),
              "Unable to send to socket !\r\nError: 90");
    EXPECT_EQ(ErrorOf([&] { ping.PingOnce("localhost", 32, 500, 1000); }), "Invalid IPv4 address: localhost !");
    // A count of zero or a negative count is refused before anything is sent.
    for (const int32_t count : {0, -1})
        EXPECT_EQ(ErrorOf([&] { ping.PingSeries("127.0.0.1", count, 32, 500); }),
                  "The number of pings must be at least 1 !");
    // After the failures the engine still works.
    EXPECT_EQ(ping.PingSeries("127.0.0.1", 2, 32, 500).Received, 2);
}
