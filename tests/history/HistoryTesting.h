/*
 * Shared test helpers build HistorySample values from a fixed base time: one builder fills the
 * query time and player counts, the other the ICMP loss and round-trip figures, leaving the other
 * fields at their defaults. PrintTo lets gtest show every field when two samples differ.
 */
#pragma once

#include "history/HistorySample.h"
#include "history/HistoryStore.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// A wall-clock time of the kind the program stores (2023-11-14).
constexpr int64_t kT0 = 1'700'000'000'000;
constexpr int32_t kNone = HistorySample::kNone;
constexpr int32_t kLost = HistorySample::kQueryLost;

// Players and maxPlayers default to kNone, so a sample given only a query time carries no player
// count.
inline HistorySample QuerySample(int64_t timeMs, int32_t queryMs, int32_t players = kNone, int32_t maxPlayers = kNone) {
    return HistorySample{.timeMs = timeMs, .queryMs = queryMs, .players = players, .maxPlayers = maxPlayers};
}

inline HistorySample IcmpSample(int64_t timeMs, int32_t loss, int32_t min, int32_t avg, int32_t max) {
    return HistorySample{.timeMs = timeMs, .icmpLoss = loss, .icmpMin = min, .icmpAvg = avg, .icmpMax = max};
}

// Failures name every field.
inline void PrintTo(const HistorySample& s, std::ostream* os) {
    *os << "{t " << s.timeMs << " icmp " << s.icmpLoss << "% " << s.icmpMin << "/" << s.icmpAvg << "/" << s.icmpMax
        << " query " << s.queryMs << " players " << s.players << "/" << s.maxPlayers << "}";
}
