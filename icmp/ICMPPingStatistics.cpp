/*
 * Holds the zero-requests message and reduces a series' response times to its figures.
 */
#include "icmp/ICMPPingStatistics.h"

#include "platform/KordaxError.h"

#include <algorithm>

const char* const kNoPingsMessage = "The number of pings must be at least 1 !";

ICMPPingStatistics ComputeStatistics(const std::vector<int32_t>& results) {
    if (results.empty())
        throw KordaxError(kNoPingsMessage);
    ICMPPingStatistics s;
    // Min starts at the largest value, so any answered time lowers it, and it stays -1 only when
    // every request was lost. Example: {-1, 12, 30} gives Min 12.
    s.Min = *std::max_element(results.begin(), results.end());
    s.Max = -1;
    // 64 bits: a long series of long times must not overflow the sum or the percentage.
    int64_t sum = 0;
    for (const int32_t value : results) {
        if (value == -1) {
            ++s.Lost;
            continue;
        }
        s.Min = std::min(s.Min, value);
        s.Max = std::max(s.Max, value);
        sum += value;
        ++s.Received;
    }
    s.Avg = s.Received >= 1 ? static_cast<int32_t>(sum / s.Received) : -1;
    s.Count = static_cast<int32_t>(results.size());
    // The percentage truncates: 1 lost of 3 gives 33.
    s.LossPercent = static_cast<int32_t>(static_cast<uint64_t>(s.Lost) * 100 / static_cast<uint64_t>(s.Count));
    s.AllLost = (s.Min == -1 && s.Max == -1) ? 1 : 0;
    return s;
}
