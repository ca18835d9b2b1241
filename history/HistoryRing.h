#pragma once

#include "history/HistoryCodec.h"
#include "history/HistorySample.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// One server's samples of the last span (an hour by default), compactly
// encoded in memory: a query answered at the two-second refresh costs about
// two bytes. Samples come in time order; one older than the newest is stored
// at the newest's time. A sample older than span before the newest is
// dropped, the oldest first.
class HistoryRing {
public:
    static constexpr int64_t kHourMs = 3600 * 1000;

    explicit HistoryRing(int64_t spanMs = kHourMs);

    void Add(const HistorySample& sample);
    // The newest sample; false when the ring is empty.
    bool Last(HistorySample& sample) const;
    // The newest sample written again with these values (its time stays):
    // the room of a sample whose parts came one after the other.
    void ReplaceLast(const HistorySample& sample);
    // Every sample of a later ring after this one's, as if added one by one;
    // its chunks are taken over as they are when it begins after this ends.
    void Append(HistoryRing&& later);

    // Every sample at or after fromMs, oldest first.
    void ForEachSince(int64_t fromMs, const std::function<void(const HistorySample&)>& visit) const;
    std::vector<HistorySample> Since(int64_t fromMs) const;

    size_t Count() const;
    bool Empty() const { return Count() == 0; }
    // The newest sample's time; 0 when empty.
    int64_t LastTimeMs() const;
    // Bytes held, the containers' own included.
    size_t MemoryBytes() const;

    // Times are stored to a tenth of a second; the values exactly.

private:
    // A run of samples encoded one after the other (HistoryCodec), decodable
    // alone from its first time. Every chunk but the newest is full and holds
    // just its bytes (but the last one of a ring appended to); the newest
    // grows in small steps.
    struct Chunk {
        explicit Chunk(int64_t first) : firstMs(first), lastMs(first) {}
        ~Chunk();
        Chunk(const Chunk& other);
        Chunk(Chunk&& other) noexcept;
        Chunk& operator=(Chunk other) noexcept;

        int64_t firstMs;
        int64_t lastMs;            // the newest sample's time
        uint8_t* bytes = nullptr;  // malloc'd: size bytes used, spare more allocated
        uint32_t size = 0;
        uint16_t count = 0;
        uint16_t spare = 0;
    };
    static constexpr uint16_t kChunkSamples = 256;

    void DropExpired();

    int64_t m_spanMs;
    std::vector<Chunk> m_chunks;
    HistoryCodec::State m_state;      // after the newest sample: the next one is encoded against it
    HistoryCodec::State m_lastState;  // before the newest sample, which starts at m_lastOffset of the newest chunk
    uint32_t m_lastOffset = 0;
    // The oldest chunk may begin with samples already past the span: the
    // first sample still kept starts at m_frontOffset, decoded against
    // m_frontState, after m_frontSkipped samples.
    HistoryCodec::State m_frontState;
    uint32_t m_frontOffset = 0;
    uint32_t m_frontSkipped = 0;
    size_t m_count = 0;
};
