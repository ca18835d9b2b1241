// The ways work comes back to its owner's thread: the coalescing poster's
// order, its replaced steps and the receiver's end.
#include "util/CoalescingPoster.h"
#include "util/LifeToken.h"
#include "util/OwnerQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

TEST(HandOverTest, ReplaceableStepsGiveWayAndNothingRunsOnceTheReceiverEnds) {
    OwnerQueue owner;
    auto life = std::make_unique<LifeToken>();
    CoalescingPoster poster(owner.Poster(), life->Watcher());
    std::string ran;
    // From another thread, as a transfer reports: only the last of each run of progress steps is left.
    std::thread producer([&] {
        for (const char* step : {"p1", "p2", "p3"})
            poster.Post([&ran, step] { ran += step; ran += ' '; }, true);
        poster.Post([&ran] { ran += "file "; });
        poster.Post([&ran] { ran += "p4 "; }, true);
        poster.Post([&ran] { ran += "p5 "; }, true);
    });
    producer.join();
    owner.RunPending(1000);
    EXPECT_EQ(ran, "p3 file p5 ");

    poster.Post([&ran] { ran += "late "; });
    life.reset();  // the receiver is gone before its step comes
    owner.RunPending(100);
    EXPECT_EQ(ran, "p3 file p5 ");
}
