#include "config/MeasurementSettings.h"

PingSettings ReadPingSettings(const StoredSettings& settings) {
    PingSettings ping{};
    ping.Count = settings.Get(kPingNumberOfPings);
    ping.PayloadBytes = settings.Get(kPingNumberOfBytesInPing);
    ping.TimeOutMs = settings.Get(kPingTimeOutPing);
    return ping;
}
