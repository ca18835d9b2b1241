#pragma once

#include <memory>

// Tells a hand-over whether its receiver still lives. The receiver (the
// object whose members a hand-over touches once it is back on the receiver's
// thread) holds a LifeToken; what travels to another thread holds its Watch,
// and the hand-over looks at it before it touches the receiver. The token
// ends with its holder, or earlier with End (a destructor that must stop the
// hand-overs before its members go). Looked at on the receiver's thread: a
// Watch says nothing of a receiver another thread is destroying.
class LifeToken {
public:
    class Watch {
    public:
        bool Alive() const { return !m_life.expired(); }

    private:
        friend class LifeToken;
        explicit Watch(std::weak_ptr<const int> life) : m_life(std::move(life)) {}
        std::weak_ptr<const int> m_life;
    };

    LifeToken() : m_life(std::make_shared<const int>(0)) {}
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

    Watch Watcher() const { return Watch(m_life); }
    void End() { m_life.reset(); }

private:
    std::shared_ptr<const int> m_life;
};
