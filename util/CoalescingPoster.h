#pragma once

#include "util/LifeToken.h"
#include "util/OwnerQueue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The poster's form for a producer that may report faster than the owner
// draws: steps posted from any thread run on the owner's thread in the order
// posted, but a step marked replaceable takes the place of a replaceable one
// still waiting (a transfer's progress), so the owner's queue never floods.
// Nothing runs once the receiver's life has ended.
class CoalescingPoster {
public:
    CoalescingPoster(PostToOwner post, LifeToken::Watch receiverLife);

    void Post(std::function<void()> step, bool replaceable = false);

private:
    struct Step {
        std::function<void()> run;
        bool replaceable;
    };
    struct Waiting {
        std::mutex mutex;
        std::vector<Step> steps;
    };

    PostToOwner m_post;
    LifeToken::Watch m_life;
    std::shared_ptr<Waiting> m_waiting = std::make_shared<Waiting>();
};
