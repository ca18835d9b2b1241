#pragma once

#include "config/Settings.h"

#include <algorithm>
#include <cstdint>

// The settings of the two measurements, made from the schema for their readers.

// What one ICMP series of a server sends (rarizu ping, watch and query).
struct PingSettings {
    int32_t Count;
    int32_t PayloadBytes;
    int32_t TimeOutMs;
};

// Reads the three in the file's order; raises as the reader does.
PingSettings ReadPingSettings(const StoredSettings& settings);

// The limits that colour a server's row: green up to the first two, yellow
// up to the second two, red beyond.
struct PingThresholds {
    int32_t GreenMaxPing = kPingGreenMaxPing.Default;
    int32_t GreenMaxLoss = kPingGreenMaxLoss.Default;
    int32_t YellowMaxPing = kPingYellowMaxPing.Default;
    int32_t YellowMaxLoss = kPingYellowMaxLoss.Default;
};

// Reads the four in the file's order; raises as the reader does.
PingThresholds ReadPingThresholds(const StoredSettings& settings);

// The shortest pause between the starts of a repeating trace's cycles.
inline constexpr int32_t kMinTraceRepeatIntervalMs = 100;

// Which of the route trace's settings ReadTraceSettings reads.
enum class TraceParts : uint8_t {
    All,      // everything the trace window uses
    RunOnly,  // the run and the names, without the four colour limits (rarizu trace draws no colours)
};

// The route trace's settings (icmp's TraceSettings) read in the order the
// trace window has always read them, so a store lacking several keys names
// the same one first; the colour limits left out keep the struct's own
// values. Trace is a template parameter because this library does not link
// the engine: the caller, which sees both, names the type.
template <typename Trace>
Trace ReadTraceSettings(const StoredSettings& settings, TraceParts parts = TraceParts::All) {
    Trace t;
    t.PayloadSize = settings.Get(kTraceNumberOfBytesInPing);
    t.TimeOut = settings.Get(kTraceTimeOutPing);
    t.MaxHops = settings.Get(kTraceMaxHops);
    t.Pings = settings.Get(kTraceNumberOfPings);
    t.ResolveNames = settings.Get(kTraceResolveNames);
    if (parts == TraceParts::All) {
        t.GreenMaxRange = settings.Get(kTraceGreenMaxRange);
        t.GreenMaxLoss = settings.Get(kTraceGreenMaxLoss);
        t.YellowMaxRange = settings.Get(kTraceYellowMaxRange);
        t.YellowMaxLoss = settings.Get(kTraceYellowMaxLoss);
    }
    t.SkipFirstHop = settings.Get(kTraceDontResolveFirstHop);
    t.RepeatIntervalMs = std::max(settings.Get(kTraceRepeatInterval), kMinTraceRepeatIntervalMs);
    return t;
}
