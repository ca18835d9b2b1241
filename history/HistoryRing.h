#pragma once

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
};
