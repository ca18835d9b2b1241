#pragma once

#include <cstdint>
#include <vector>

// The outcome of a series; -1 in Min, Max and Avg means nothing was answered.
struct ICMPPingStatistics {
    int32_t Min = -1;
    int32_t Max = -1;
    int32_t Avg = -1;
    int32_t Count = 0;
    int32_t Received = 0;
    int32_t Lost = 0;
    int32_t LossPercent = 0;
    int32_t AllLost = 0;
};

// Reduces response times in ms (-1 for a lost request) to statistics. An
// empty list has no statistics and raises the zero-pings message.
ICMPPingStatistics ComputeStatistics(const std::vector<int32_t>& results);

// The message a series of zero requests is refused with.
extern const char* const kNoPingsMessage;
