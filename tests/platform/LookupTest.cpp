// A name looked up against a name server that never answers: the look-up
// that can be given up returns once its time is out or it is stopped, while
// the system's own would wait for the resolver's 30 s. Run inside a
// namespace whose resolv.conf names a silent server of this test's own.
#include "app/CaseInNamespace.h"
#include "platform/Net.h"
#include "platform/UdpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
constexpr const char* kInside = "KORDAX_LOOKUP_INSIDE";

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

TEST(LookupTest, ASilentNameServerHoldsNoLongerThanTheTimeOutOrAStop) {
    if (!std::getenv(kInside)) {
        if (const std::string why = NetLab::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        NetLab lab;
        const std::string ns = lab.AddNamespace("dns");
        lab.SetResolvConf(ns, "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n");
        // Port 53 of the namespace takes the questions and answers none.
        UdpSocket silent;
        lab.Inside(ns, [&] {
            uint32_t loopback = 0;
            ParseIPv4("127.0.0.1", loopback);
            ASSERT_GE(silent.Open(), 0);
            ASSERT_EQ(silent.Bind(loopback, 53), 0);
        });
        RunThisCaseInside(lab, ns, kInside);
        return;
    }
    uint32_t address = 0;
    std::atomic<bool> stop{false};
    // Addresses and the empty name need no server.
    EXPECT_EQ(ResolveIPv4Within("10.1.2.3", address, stop, 1), Lookup::Found);
    EXPECT_EQ(IPv4ToText(address), "10.1.2.3");
    EXPECT_EQ(ResolveIPv4Within("", address, stop, 1), Lookup::NotFound);

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ResolveIPv4Within("arena.kordax.test", address, stop, 300), Lookup::TimedOut);
    EXPECT_LT(SecondsSince(start), 10.0);
    EXPECT_GE(SecondsSince(start), 0.3);

    start = std::chrono::steady_clock::now();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    EXPECT_EQ(ResolveIPv4Within("lobby.kordax.test", address, stop, 60000), Lookup::Stopped);
    stopper.join();
    EXPECT_LT(SecondsSince(start), 10.0);
}
