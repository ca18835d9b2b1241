/*
 * Copies the ping series and the row colour limits from a settings store into their structs, one
 * Get per field, so a missing or non-numeric key raises as that store's reader does.
 */
#include "config/MeasurementSettings.h"

PingSettings ReadPingSettings(const StoredSettings& settings) {
    PingSettings ping{};
    ping.Count = settings.Get(kPingNumberOfPings);
    ping.PayloadBytes = settings.Get(kPingNumberOfBytesInPing);
    ping.TimeOutMs = settings.Get(kPingTimeOutPing);
    return ping;
}

PingThresholds ReadPingThresholds(const StoredSettings& settings) {
    PingThresholds limits;
    limits.GreenMaxPing = settings.Get(kPingGreenMaxPing);
    limits.GreenMaxLoss = settings.Get(kPingGreenMaxLoss);
    limits.YellowMaxPing = settings.Get(kPingYellowMaxPing);
    limits.YellowMaxLoss = settings.Get(kPingYellowMaxLoss);
    return limits;
}
