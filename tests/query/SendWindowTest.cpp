// The window that keeps a sweep of game queries from overrunning the
// receive buffer: its size, and what frees a place.
#include "query/SendWindow.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {
MonoTime At(int ms) {
    return MonoTime{} + std::chrono::hours(1) + std::chrono::milliseconds(ms);
}
}  // namespace

TEST(SendWindowTest, PlacesFollowTheReceiveBuffer) {
    struct Case {
        int bufferBytes;
        size_t queries;
        size_t places;
    } cases[] = {
        {425984, 5000, 213},            // the usual granted default: 277 answers fit, 64 kept back
        {8 * 1024 * 1024, 5000, 5000},  // every answer fits: everything goes at once
        {16384, 5000, 16},              // a tiny buffer still lets a few go
        {0, 5000, 16},                  // not known
        {425984, 10, 10},               // never more than the sweep
    };
    for (const Case& c : cases) {
        SendWindow window;
        EXPECT_EQ(window.Capacity(), SIZE_MAX) << "unbounded before the buffer is known";
        window.Limit(c.bufferBytes, c.queries);
        EXPECT_EQ(window.Capacity(), c.places) << c.bufferBytes;
    }
}

TEST(SendWindowTest, ReadsFreeTheOldestPlacesAndSilenceFreesThemAfterTheHold) {
    SendWindow window;
    window.Limit(0, 100);  // 16 places
    // What the receiver read before the sweep frees nothing.
    uint64_t read = 500;
    int sent = 0;
    while (window.HasRoom(read, At(0))) {
        window.Sent(At(sent % 10));
        ++sent;
    }
    EXPECT_EQ(sent, 16);
    EXPECT_FALSE(window.HasRoom(read, At(50)));

    read += 3;  // three answers taken off the socket
    EXPECT_TRUE(window.HasRoom(read, At(50)));
    EXPECT_EQ(window.Outstanding(), 13u);
    EXPECT_EQ(window.Room(read, At(50)), 3u) << "a batch of the three freed places may go";
    read += 1000;  // more than is held (strays too): nothing below zero
    EXPECT_TRUE(window.HasRoom(read, At(50)));
    EXPECT_EQ(window.Outstanding(), 0u);

    // Servers that never answer hold their places for the hold time only.
    for (int i = 0; i < 16; ++i)
        window.Sent(At(200 + i));
    EXPECT_FALSE(window.HasRoom(read, At(299)));
    EXPECT_EQ(window.NextExpiry(At(299)), At(300));
    EXPECT_TRUE(window.HasRoom(read, At(300)));
    EXPECT_EQ(window.Outstanding(), 15u);
    EXPECT_TRUE(window.HasRoom(read, At(400), 50)) << "a shorter hold for a shorter time-out";
    EXPECT_EQ(window.Outstanding(), 0u);
    EXPECT_EQ(window.NextExpiry(At(400)), At(400));
}
