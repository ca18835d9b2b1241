#pragma once

#include "platform/Clock.h"

#include <cstddef>
#include <cstdint>
#include <deque>

// How many game queries may be on their way at once so that their answers
// never overrun the socket's receive buffer. Answers wait in the kernel only
// until the receiver takes them off the socket, so a query holds its place
// until one more datagram has been read, or for kHoldMs at most: a server
// that never answers does not hold up the others. A sweep over thousands of
// servers asks for Room before each batch of sends and tells Sent for each
// query that went out.
class SendWindow {
public:
    // What the kernel is taken to charge for each answer waiting on loopback
    // (about 1.3 KB), with a margin.
    static constexpr int kBufferBytesPerAnswer = 1536;
    // Places kept back for other traffic and for the receiver's scheduling.
    static constexpr size_t kMargin = 64;
    static constexpr size_t kLeast = 16;
    static constexpr int64_t kHoldMs = 100;

    // Unbounded until Limit is called (the buffer is known once the socket is bound).
    SendWindow() = default;

    // The places a buffer of receiveBufferBytes allows, for a sweep of `queries`.
    void Limit(int receiveBufferBytes, size_t queries);
    size_t Capacity() const { return m_nCapacity; }

    // Frees the places of what was read since the last call (datagramsRead
    // counts every datagram the receiver ever read) and of queries held
    // longer than holdMs; answers how many more queries may go now, so a
    // batch of that many can be sent together.
    size_t Room(uint64_t datagramsRead, MonoTime now, int64_t holdMs = kHoldMs);
    // True when one more query may go (Room above zero).
    bool HasRoom(uint64_t datagramsRead, MonoTime now, int64_t holdMs = kHoldMs) {
        return Room(datagramsRead, now, holdMs) > 0;
    }
    void Sent(MonoTime at);
    size_t Outstanding() const { return m_sent.size(); }
    // When the oldest place frees by itself (now when none is held).
    MonoTime NextExpiry(MonoTime now, int64_t holdMs = kHoldMs) const;

private:
    size_t m_nCapacity = SIZE_MAX;
    std::deque<MonoTime> m_sent;  // the places held, oldest first
    uint64_t m_nReadSeen = 0;
    bool m_bReadKnown = false;
};
