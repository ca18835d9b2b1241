#pragma once

#include "icmp/ICMPTraceStatistics.h"
#include "icmp/TraceReply.h"

#include <cstdint>
#include <functional>
#include <string>

class ICMPPingRaw;

// The trace settings of the configuration store.
struct TraceSettings {
    int32_t PayloadSize = 32;      // TraceNumberOfBytesInPing
    int32_t TimeOut = 1000;        // TraceTimeOutPing, ms per request
    int32_t MaxHops = 30;          // TraceMaxHops
    int32_t Pings = 4;             // TraceNumberOfPings, requests per hop
    bool ResolveNames = true;      // TraceResolveNames not 0
    int32_t GreenMaxRange = 50;    // TraceGreenMaxRange
    int32_t GreenMaxLoss = 10;     // TraceGreenMaxLoss
    int32_t YellowMaxRange = 100;  // TraceYellowMaxRange
    int32_t YellowMaxLoss = 30;    // TraceYellowMaxLoss
    bool SkipFirstHop = false;     // TraceDontResolveFirstHop exactly 1
};

// Reads every trace setting through getInt (the store's GetInt, which raises
// for a missing key), in the order the window reads them.
TraceSettings ReadTraceSettings(const std::function<int32_t(const std::string&)>& getInt);

// One hop: `requests` echo requests to the dotted address `target` with the
// given time-to-live, one after another, numbered as in a trace of
// `requests` per hop (TraceSequence). A request is answered by a router's
// time-exceeded or the target's echo reply (see ReadTraceReply); after each
// answer the engine pauses 20 ms and the window processes its pending
// messages. No new receive starts once the time-out has passed since the
// request was sent, so a stream of unrelated ICMP traffic cannot hold a hop.
ICMPTraceStatistics TraceHop(ICMPPingRaw& engine, const std::string& target, int32_t packetSize, int32_t timeoutMs,
                             int32_t ttl, int32_t requests);

// What a trace run shows; the window draws rows, the command line prints lines.
class ITraceView {
public:
    virtual ~ITraceView() = default;
    // A measured hop, shown at once with its name cell as it reads before any look-up.
    virtual void ShowHop(const ICMPTraceStatistics& hop) = 0;
    // The hop's name cell after its look-up ("*" when no name was found).
    virtual void ShowName(const std::string& nameCell) = 0;
    // The hop's row is final: nothing more is done to it.
    virtual void HopFinished() {}
    virtual bool CancelRequested() = 0;
    virtual void LetMessagesThrough() = 0;
};

// TTL 1, 2, ... up to MaxHops through one engine, until the target answers or
// the view asks to stop (looked at before each hop and right after each hop
// is shown, so the hop being measured is finished first). True when the
// target answered.
bool RunRouteTrace(ICMPPingRaw& engine, const std::string& target, const TraceSettings& settings, ITraceView& view);
