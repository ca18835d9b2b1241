#pragma once

#include "history/HistoryStats.h"
#include "icmp/ICMPTraceStatistics.h"
#include "icmp/TraceReply.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class ICMPPingRaw;

// How a trace runs and how its rows are coloured: the settings store's trace
// settings (read by config's ReadTraceSettings), and their defaults.
struct TraceSettings {
    int32_t PayloadSize = 32;  // bytes of data in each request
    int32_t TimeOut = 1000;    // ms per request
    int32_t MaxHops = 30;
    int32_t Pings = 4;  // requests per hop
    bool ResolveNames = true;
    int32_t GreenMaxRange = 50;  // a hop's max - min, ms
    int32_t GreenMaxLoss = 10;   // percent
    int32_t YellowMaxRange = 100;
    int32_t YellowMaxLoss = 30;
    bool SkipFirstHop = false;  // no name look-up for TTL 1
    // A repeating trace starts its cycles at least this many ms apart, as
    // mtr does by default: routers rate-limit their ICMP, and a trace must
    // not flood other people's routers.
    int32_t RepeatIntervalMs = 1000;
};

// One request of a hop: its response time in ms (-1 when lost) and who
// answered it (network byte order; 0 when no one did).
struct TraceSample {
    int32_t Ms = -1;
    uint32_t From = 0;
};

// One hop: `requests` echo requests to the dotted address `target` with the
// given time-to-live, one after another, numbered as in a trace of
// `requests` per hop (TraceSequence). A request is answered by a router's
// time-exceeded or the target's echo reply (see ReadTraceReply); after each
// answer the engine pauses 20 ms. It blocks the calling thread throughout.
// No new receive starts once the time-out has passed since the request was
// sent, so a stream of unrelated ICMP traffic cannot hold a hop.
// The hop's address is the one that answered last. When samples is given it
// receives each request's time and responder, in order. sequenceOffset is
// added to every request's number (a repeating trace numbers each cycle on
// from the one before it).
ICMPTraceStatistics TraceHop(ICMPPingRaw& engine, const std::string& target, int32_t packetSize, int32_t timeoutMs,
                             int32_t ttl, int32_t requests, std::vector<TraceSample>* samples = nullptr,
                             uint16_t sequenceOffset = 0);

// What a trace run shows; the window draws rows, the command line prints lines.
// The run calls its view on the thread it runs on, one call after another: a
// window runs the trace on a thread of its own and hands each call over to
// its event loop, in order.
class ITraceView {
public:
    virtual ~ITraceView() = default;
    // A measured hop, shown at once with its name cell as it reads before any look-up.
    virtual void ShowHop(const ICMPTraceStatistics& hop) = 0;
    // The hop's name cell after its look-up ("*" when no name was found).
    virtual void ShowName(const std::string& nameCell) = 0;
    // The hop's row is final: nothing more is done to it.
    virtual void HopFinished() {}
    // Whether the trace is to stop, asked where the runners below say. A
    // window's view answers from a flag that the window's thread sets.
    virtual bool CancelRequested() = 0;
};

// TTL 1, 2, ... up to MaxHops through one engine, until the target answers or
// the view asks to stop (looked at before each hop and right after each hop
// is shown, so the hop being measured is finished first). The hops' names are
// looked up here too: the calling thread waits on the network throughout, so
// a window runs this on a thread of its own. True when the target answered.
bool RunRouteTrace(ICMPPingRaw& engine, const std::string& target, const TraceSettings& settings, ITraceView& view);

// How many of a hop's latest cycles a repeating trace keeps (its history
// column shows fewer); the running figures cover every cycle.
constexpr size_t kTraceKeptCycles = 100;

// One hop of a repeating trace as it stands after its latest cycle.
struct RepeatedHop {
    int32_t Ttl = 0;
    // The hop's responder: the first one found, in the cycle where the hop
    // first answered (the address a single trace would show for that cycle).
    // 0 while nothing has answered.
    uint32_t Ip = 0;
    std::string IpText;
    // Every other address that answered a request of this hop, in the order
    // first seen: a route that changed, or routers sharing the load.
    std::vector<uint32_t> OtherIps;
    // The name cell: TraceNameCell, then the look-up's result ("*" when none).
    std::string Name;
    bool Reached = false;   // the target answered at this hop in some cycle
    RunningStats Stats;     // every request of every cycle
    int32_t LastCycle = 0;  // the cycle measured last
    // The requests of the latest cycles, oldest first, at most kTraceKeptCycles.
    std::deque<std::vector<TraceSample>> Cycles;
};

// What a repeating trace shows beyond a single trace's hops.
class IRepeatTraceView : public ITraceView {
public:
    // Cycle `cycle` (from 1) begins. Cycle 1 is a single trace, shown through
    // ShowHop, ShowName and HopFinished as well.
    virtual void ShowCycle(int32_t cycle) = 0;
    // The hop has been measured in the cycle under way (on cycle 1 after its
    // HopFinished), its name looked up when it answered for the first time.
    virtual void ShowHopStats(const RepeatedHop& hop) = 0;
};

struct RepeatedTrace {
    std::vector<RepeatedHop> Hops;  // TTL 1 onward
    int32_t Cycles = 0;             // cycles begun
    bool Reached = false;           // the target answered in some cycle
};

// A repeating trace: cycle 1 is RunRouteTrace's trace; every later cycle
// measures the hops it found again, TTL 1 up to the target's hop (or all
// MaxHops when the target did not answer), Pings requests each, until
// `cycles` cycles are done (0: no limit) or the view asks to stop, looked at
// as RunRouteTrace does, so the hop being measured is finished first. A
// stop during cycle 1 ends the trace there. A cycle begins RepeatIntervalMs
// after the one before it began, or at once when that one took longer; the
// view is asked every 20 ms meanwhile. It blocks the calling thread as
// RunRouteTrace does.
RepeatedTrace RunRepeatedTrace(ICMPPingRaw& engine, const std::string& target, const TraceSettings& settings,
                               int32_t cycles, IRepeatTraceView& view);
