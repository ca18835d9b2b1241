/*
 * Keeps a server's samples as a list of chunks. Each chunk is a byte run of up to kChunkSamples
 * samples that HistoryCodec encodes one after another, against a running State that starts fresh
 * at the chunk's first time. Add appends to the newest chunk and remembers where the newest sample
 * begins and the state before it, so Last and ReplaceLast can decode or rewrite that sample in
 * place. Add then trims the oldest end through DropExpired, which removes whole chunks from the
 * front. Inside the oldest chunk that stays, DropExpired moves a front offset and state past
 * expired samples instead of rewriting bytes, and ForEachSince starts that chunk from them.
 */
#include "history/HistoryRing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

using HistoryCodec::State;

namespace {
// The newest chunk grows by this much at a time: a sample rarely takes more
// than a few bytes, and little room stays unused.
constexpr size_t kGrowBytes = 64;

uint8_t* Allocate(uint8_t* old, size_t size) {
    // realloc keeps the used bytes whether the block grows or shrinks. At least one byte is asked
    // for, so a zero size never returns a null that would read as failure. A real failure throws
    // before the caller's pointer is replaced.
    auto* bytes = static_cast<uint8_t*>(std::realloc(old, std::max<size_t>(size, 1)));
    if (!bytes)
        throw std::bad_alloc();
    return bytes;
}
}  // namespace

HistoryRing::Chunk::~Chunk() {
    std::free(bytes);
}

HistoryRing::Chunk::Chunk(const Chunk& other)
    : firstMs(other.firstMs), lastMs(other.lastMs), size(other.size), count(other.count), spare(other.spare) {
    bytes = Allocate(nullptr, size_t(size) + spare);
    if (size)
        std::memcpy(bytes, other.bytes, size);
}

HistoryRing::Chunk::Chunk(Chunk&& other) noexcept
    : firstMs(other.firstMs), lastMs(other.lastMs), bytes(std::exchange(other.bytes, nullptr)), size(other.size),
      count(other.count), spare(other.spare) {}

// The argument is taken by value, so the copy or move is already made; swapping hands the old
// buffer to that temporary, whose destructor frees it.
HistoryRing::Chunk& HistoryRing::Chunk::operator=(Chunk other) noexcept {
    std::swap(firstMs, other.firstMs);
    std::swap(lastMs, other.lastMs);
    std::swap(bytes, other.bytes);
    std::swap(size, other.size);
    std::swap(count, other.count);
    std::swap(spare, other.spare);
    return *this;
}

HistoryRing::HistoryRing(int64_t spanMs) : m_spanMs(std::max<int64_t>(spanMs, 0)) {}

void HistoryRing::Add(const HistorySample& sample) {
    const HistorySample s = HistoryCodec::Normalized(sample);
    if (m_chunks.empty() || m_chunks.back().count == kChunkSamples) {
        // A new chunk starts at its first sample's time, never before the newest.
        const int64_t first = m_chunks.empty() ? s.timeMs : std::max(s.timeMs, m_state.timeMs);
        // A ring keeps about as many chunks all its life: grow the list by little.
        if (m_chunks.size() == m_chunks.capacity())
            m_chunks.reserve(m_chunks.size() + 2);
        m_chunks.emplace_back(first);
        // A fresh state at the chunk's first time is what lets ForEachSince and DropExpired start
        // decoding any chunk on its own.
        m_state = State(first);
        if (m_chunks.size() == 1) {
            m_frontState = m_state;
            m_frontOffset = m_frontSkipped = 0;
        }
    }
    // Saved before encoding: Last decodes the newest sample from this offset and state, and
    // ReplaceLast writes over it from here.
    m_lastState = m_state;
    m_lastOffset = m_chunks.back().size;
    uint8_t encoded[HistoryCodec::kMaxSampleBytes];
    const size_t n = HistoryCodec::Encode(s, m_state, encoded);
    Chunk& chunk = m_chunks.back();
    // The block grows to exactly this sample plus kGrowBytes, so 64 bytes stay spare after the
    // copy: with size 100, spare 2 and n 5, the block becomes 169 bytes, then size 105 and spare
    // 64.
    if (n > chunk.spare) {
        chunk.bytes = Allocate(chunk.bytes, chunk.size + n + kGrowBytes);
        chunk.spare = uint16_t(n + kGrowBytes);
    }
    std::memcpy(chunk.bytes + chunk.size, encoded, n);
    chunk.size += uint32_t(n);
    chunk.spare = uint16_t(chunk.spare - n);
    // Read from the state that Encode advanced, so this is the time as stored, not the raw sample
    // time.
    chunk.lastMs = m_state.timeMs;
    ++m_count;
    if (++chunk.count == kChunkSamples && chunk.spare) {
        // Full: it keeps just its bytes from now on.
        chunk.bytes = Allocate(chunk.bytes, chunk.size);
        chunk.spare = 0;
    }
    DropExpired();
}

bool HistoryRing::Last(HistorySample& sample) const {
    if (m_count == 0)
        return false;
    const Chunk& chunk = m_chunks.back();
    const uint8_t* at = chunk.bytes + m_lastOffset;
    State state = m_lastState;
    return HistoryCodec::Decode(at, chunk.bytes + chunk.size, state, sample);
}

void HistoryRing::ReplaceLast(const HistorySample& sample) {
    if (m_count == 0)
        return;
    HistorySample s = HistoryCodec::Normalized(sample);
    Chunk& chunk = m_chunks.back();
    // Encoded again where the newest began, against the state before it, at the time it read back.
    m_state = m_lastState;
    HistorySample last;
    Last(last);
    s.timeMs = last.timeMs;
    uint8_t encoded[HistoryCodec::kMaxSampleBytes];
    const size_t n = HistoryCodec::Encode(s, m_state, encoded);
    // The new encoding may be longer or shorter than the old one. Room is counted over the whole
    // allocation and spare is recomputed from it afterwards, so a shorter sample leaves its freed
    // bytes as spare.
    size_t allocated = size_t(chunk.size) + chunk.spare;
    if (m_lastOffset + n > allocated) {
        allocated = m_lastOffset + n + kGrowBytes;
        chunk.bytes = Allocate(chunk.bytes, allocated);
    }
    std::memcpy(chunk.bytes + m_lastOffset, encoded, n);
    chunk.size = m_lastOffset + uint32_t(n);
    chunk.spare = uint16_t(allocated - chunk.size);
    chunk.lastMs = m_state.timeMs;
    if (chunk.count == kChunkSamples && chunk.spare) {
        chunk.bytes = Allocate(chunk.bytes, chunk.size);
        chunk.spare = 0;
    }
}

void HistoryRing::Append(HistoryRing&& later) {
    if (later.Empty())
        return;
    if (Empty() || later.m_frontOffset != 0) {
        // Nothing here, or the later ring already dropped samples of its own
        // span: all of this one is older still.
        const int64_t span = m_spanMs;
        *this = std::move(later);
        m_spanMs = span;
        DropExpired();
        return;
    }
    // Later's first chunk begins before this ring's newest time, so its chunks cannot follow as
    // they are; each sample is added again instead, and Add raises any earlier time to the newest.
    if (later.m_chunks.front().firstMs < m_state.timeMs) {
        later.ForEachSince(std::numeric_limits<int64_t>::min(), [&](const HistorySample& s) { Add(s); });
        return;
    }
    Chunk& last = m_chunks.back();
    // This chunk stops being the newest, so it is trimmed to its bytes like a full one, even if it
    // holds fewer than kChunkSamples samples.
    if (last.spare) {
        last.bytes = Allocate(last.bytes, last.size);
        last.spare = 0;
    }
    m_chunks.reserve(m_chunks.size() + later.m_chunks.size());
    for (Chunk& chunk : later.m_chunks)
        m_chunks.push_back(std::move(chunk));
    m_state = later.m_state;
    m_lastState = later.m_lastState;
    m_lastOffset = later.m_lastOffset;
    m_count += later.m_count;
    later = HistoryRing(later.m_spanMs);
    DropExpired();
}

void HistoryRing::DropExpired() {
    const int64_t newest = m_state.timeMs;
    // Guards the subtraction against passing the lowest int64_t. With a one-hour span and newest
    // at 10,000,000, the cutoff is 6,400,000.
    const int64_t cutoff = newest < std::numeric_limits<int64_t>::min() + m_spanMs ? std::numeric_limits<int64_t>::min()
                                                                                   : newest - m_spanMs;
    // The newest sample is never older than the cut, so a chunk always stays.
    while (m_chunks.front().lastMs < cutoff) {
        // Samples of this chunk that were already passed over were subtracted when skipped, so
        // only the rest come off the count here.
        m_count -= m_chunks.front().count - m_frontSkipped;
        m_chunks.erase(m_chunks.begin());
        m_frontState = State(m_chunks.front().firstMs);
        m_frontOffset = m_frontSkipped = 0;
    }
    // Samples are never before the state's time: nothing to pass over yet.
    if (m_frontState.timeMs >= cutoff)
        return;
    const Chunk& front = m_chunks.front();
    const uint8_t* at = front.bytes + m_frontOffset;
    const uint8_t* const end = front.bytes + front.size;
    State state = m_frontState;
    HistorySample s;
    // Each sample is decoded through a scratch pointer; offset, state and counts are committed
    // only for a sample older than the cutoff, so the front stays at the first kept sample. A
    // failed decode stops the skipping.
    while (at < end) {
        const uint8_t* next = at;
        if (!HistoryCodec::Decode(next, end, state, s) || s.timeMs >= cutoff)
            break;
        at = next;
        m_frontState = state;
        ++m_frontSkipped;
        --m_count;
    }
    m_frontOffset = uint32_t(at - front.bytes);
}

void HistoryRing::ForEachSince(int64_t fromMs, const std::function<void(const HistorySample&)>& visit) const {
    for (size_t i = 0; i < m_chunks.size(); ++i) {
        const Chunk& chunk = m_chunks[i];
        if (chunk.lastMs < fromMs)
            continue;
        // Only the oldest chunk can begin with expired samples, so only it starts from the front
        // cursor.
        State state = i == 0 ? m_frontState : State(chunk.firstMs);
        const uint8_t* at = chunk.bytes + (i == 0 ? m_frontOffset : 0);
        const uint8_t* const end = chunk.bytes + chunk.size;
        HistorySample s;
        while (at < end && HistoryCodec::Decode(at, end, state, s))
            if (s.timeMs >= fromMs)
                visit(s);
    }
}

std::vector<HistorySample> HistoryRing::Since(int64_t fromMs) const {
    std::vector<HistorySample> samples;
    ForEachSince(fromMs, [&](const HistorySample& s) { samples.push_back(s); });
    return samples;
}

size_t HistoryRing::Count() const {
    return m_count;
}

int64_t HistoryRing::LastTimeMs() const {
    return m_chunks.empty() ? 0 : m_state.timeMs;
}

size_t HistoryRing::MemoryBytes() const {
    size_t bytes = sizeof(*this) + m_chunks.capacity() * sizeof(Chunk);
    for (const Chunk& chunk : m_chunks)
        bytes += size_t(chunk.size) + chunk.spare;
    return bytes;
}
