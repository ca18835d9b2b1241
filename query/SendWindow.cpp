/*
 * Keeps the send time of each place held in a deque, oldest first. Room frees places from reads
 * counted since its last call and from age, then compares what remains with the capacity Limit
 * set.
 */
#include "query/SendWindow.h"

#include <algorithm>
#include <chrono>

void SendWindow::Limit(int receiveBufferBytes, size_t queries) {
    const size_t fit = static_cast<size_t>(std::max(receiveBufferBytes, 0) / kBufferBytesPerAnswer);
    // For example, 262144 bytes fit 170 answers, less 64 leaves 106 places, capped by the sweep's
    // queries; a small or negative buffer still gets 16.
    m_nCapacity = std::min(queries, std::max(fit > kMargin ? fit - kMargin : 0, kLeast));
}

size_t SendWindow::Room(uint64_t datagramsRead, MonoTime now, int64_t holdMs) {
    // The first call only learns where the count stands: what was read
    // before the sweep frees nothing.
    if (m_bReadKnown && datagramsRead > m_nReadSeen) {
        // Capped at the places held, so extra reads free nothing more.
        const uint64_t freed = std::min<uint64_t>(datagramsRead - m_nReadSeen, m_sent.size());
        m_sent.erase(m_sent.begin(), m_sent.begin() + static_cast<std::ptrdiff_t>(freed));
    }
    m_nReadSeen = datagramsRead;
    m_bReadKnown = true;
    const auto hold = std::chrono::milliseconds(holdMs);
    while (!m_sent.empty() && now - m_sent.front() >= hold)
        m_sent.pop_front();
    return m_sent.size() < m_nCapacity ? m_nCapacity - m_sent.size() : 0;
}

void SendWindow::Sent(MonoTime at) {
    m_sent.push_back(at);
}

MonoTime SendWindow::NextExpiry(MonoTime now, int64_t holdMs) const {
    return m_sent.empty() ? now : m_sent.front() + std::chrono::milliseconds(holdMs);
}
