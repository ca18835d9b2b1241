/*
 * Batches steps from any thread into one shared waiting list and hands that list to the owner's
 * thread through the post hook, where the steps run in posted order while the receiver lives.
 */
#include "util/CoalescingPoster.h"

#include <utility>

CoalescingPoster::CoalescingPoster(PostToOwner post, LifeToken::Watch receiverLife)
    : m_post(std::move(post)), m_life(std::move(receiverLife)) {}

void CoalescingPoster::Post(std::function<void()> step, bool replaceable) {
    bool first = false;
    {
        std::lock_guard lock(m_waiting->mutex);
        std::vector<Step>& steps = m_waiting->steps;
        if (replaceable && !steps.empty() && steps.back().replaceable)
            steps.back().run = std::move(step);
        else
            steps.push_back({std::move(step), replaceable});
        // A list that was empty needs a new hand-over, because any earlier hand-over has already
        // swapped its steps out; later posts join the waiting list.
        first = steps.size() == 1;
    }
    // One hand-over runs every step waiting when it comes.
    if (first)
        m_post([waiting = m_waiting, life = m_life] {
            std::vector<Step> steps;
            {
                std::lock_guard lock(waiting->mutex);
                steps.swap(waiting->steps);
            }
            for (Step& s : steps)
                if (life.Alive())
                    s.run();
        });
}
