#pragma once

#include "icmp/ICMPPingStatistics.h"

#include <cstdint>
#include <string>

// The result for one hop of a route trace: the statistics of the hop's
// requests, the time-to-live used, and who answered.
struct ICMPTraceStatistics : ICMPPingStatistics {
    int32_t Ttl = 0;
    std::string IpText;    // dotted address of the hop; empty when nothing answered
    uint32_t Ip = 0;       // network byte order; 0 when nothing answered
    bool Reached = false;  // the target itself answered one of the hop's requests
};
