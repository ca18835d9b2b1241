#pragma once

#include <cstdint>

// One measurement of a server, as its history keeps it. A sample holds any of
// three parts: an ICMP echo series, the game query's response time, and the
// players the game answer named. Parts a measurement did not produce are
// left at their "none" values.
struct HistorySample {
    static constexpr int32_t kNone = -1;       // no such part in this sample
    static constexpr int32_t kQueryLost = -2;  // queryMs: the query got no answer

    int64_t timeMs = 0;  // wall clock, milliseconds since the Unix epoch

    // The echo series: loss in percent (0-100), kNone when the sample holds
    // no series; its times in ms, kNone when no echo came back.
    int32_t icmpLoss = kNone;
    int32_t icmpMin = kNone;
    int32_t icmpAvg = kNone;
    int32_t icmpMax = kNone;

    // The game query: its response time in ms, kQueryLost when it went
    // unanswered, kNone when the sample holds no timed query.
    int32_t queryMs = kNone;

    // From the game's answer: players and the most it takes; kNone when unknown.
    int32_t players = kNone;
    int32_t maxPlayers = kNone;

    bool HasIcmp() const { return icmpLoss != kNone; }
    bool HasQuery() const { return queryMs != kNone; }
    bool HasPlayers() const { return players != kNone; }
    // Something was measured that got no answer at all: a lost query, or a
    // series of which every request was lost.
    bool Lost() const { return queryMs == kQueryLost || (HasIcmp() && icmpAvg == kNone); }
    // The response time a chart or a sparkline draws: the query's when it
    // was answered, else the series' average, else kNone.
    int32_t ResponseMs() const { return queryMs >= 0 ? queryMs : icmpAvg; }

    bool operator==(const HistorySample&) const = default;
};

// The values a sample can hold, so that every reader and writer agrees: times
// and loss are clamped into these bounds when a sample is stored.
constexpr int32_t kHistoryMaxMs = 600000;  // ten minutes: far beyond any time-out
constexpr int32_t kHistoryMaxPlayers = 65535;
