#include "icmp/RouteTrace.h"

#include "icmp/HostNames.h"
#include "icmp/ICMPPingRaw.h"
#include "icmp/ICMPPingStatistics.h"
#include "icmp/TraceReply.h"
#include "icmp/TraceReport.h"
#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"

#include <algorithm>
#include <vector>

namespace {
// Spaces the requests out after an answer, so a router is not sent requests back to back.
constexpr uint32_t kPauseAfterAnswerMs = 20;

}  // namespace

ICMPTraceStatistics TraceHop(ICMPPingRaw& engine, const std::string& target, int32_t packetSize, int32_t timeoutMs,
                             int32_t ttl, int32_t requests, std::vector<TraceSample>* samples,
                             uint16_t sequenceOffset) {
    if (requests < 1)
        throw KordaxError(kNoPingsMessage);
    uint32_t address = 0;
    if (!ParseIPv4(target, address))
        throw KordaxError("Invalid IPv4 address: " + target + " !");

    std::vector<int32_t> results(static_cast<size_t>(requests), -1);
    if (samples)
        samples->assign(static_cast<size_t>(requests), TraceSample{});
    uint32_t hop = 0;
    bool reached = false;
    for (int32_t k = 0; k < requests; ++k) {
        const uint16_t sequence = static_cast<uint16_t>(TraceSequence(ttl, requests, k) + sequenceOffset);
        const MonoTime start = engine.SendEchoRequest(address, packetSize, timeoutMs, sequence, ttl);
        for (;;) {
            IcmpReceipt receipt;
            const long length = engine.ReceiveFor(start, receipt);
            const int32_t elapsed = ElapsedMs(start);
            if (length < 0)
                break;
            const TraceReply reply = ReadTraceReply(engine.ReceiveBuffer().data(), static_cast<size_t>(length), receipt,
                                                    address, engine.Identifier(), sequence);
            // An answer after the time-out is a loss, whoever sends it.
            if (reply != TraceReply::Ignore && !engine.InTime(elapsed, timeoutMs))
                break;
            if (reply != TraceReply::Ignore) {
                results[static_cast<size_t>(k)] = elapsed;
                hop = receipt.from;
                if (samples)
                    (*samples)[static_cast<size_t>(k)] = {elapsed, receipt.from};
                reached = reached || reply == TraceReply::Reached;
                SleepMs(kPauseAfterAnswerMs);
                break;
            }
            if (timeoutMs > 0 && elapsed >= timeoutMs)
                break;
        }
    }

    ICMPTraceStatistics s;
    static_cast<ICMPPingStatistics&>(s) = ComputeStatistics(results);
    s.Ttl = ttl;
    s.Ip = hop;
    if (hop != 0)
        s.IpText = IPv4ToText(hop);
    s.Reached = reached;
    return s;
}

namespace {
// One hop of a single trace (and of a repeating trace's first cycle):
// measured, shown, its name looked up.
struct FirstPassHop {
    ICMPTraceStatistics stats;
    std::string nameCell;
    bool stopped = false;  // the view asked to stop while the hop was measured
};

FirstPassHop TraceFirstPassHop(ICMPPingRaw& engine, const std::string& target, const TraceSettings& settings,
                               int32_t ttl, ITraceView& view, std::vector<TraceSample>* samples) {
    FirstPassHop hop;
    hop.stats = TraceHop(engine, target, settings.PayloadSize, settings.TimeOut, ttl, settings.Pings, samples);
    hop.nameCell = TraceNameCell(hop.stats, settings);
    view.ShowHop(hop.stats);
    if (view.CancelRequested()) {
        view.HopFinished();
        hop.stopped = true;
        return hop;
    }
    if (TraceNeedsName(hop.stats, settings)) {
        const std::string name = ResolveHostName(hop.stats.Ip);
        hop.nameCell = name.empty() ? "*" : name;
        view.ShowName(hop.nameCell);
    }
    view.HopFinished();
    return hop;
}

// Adds a cycle's requests to the hop's figures. cycleIp is the address a
// single trace would show for the cycle (the last responder).
void AddCycle(RepeatedHop& hop, int32_t cycle, const std::vector<TraceSample>& samples, uint32_t cycleIp,
              bool reached) {
    if (hop.Ip == 0 && cycleIp != 0) {
        hop.Ip = cycleIp;
        hop.IpText = IPv4ToText(cycleIp);
    }
    for (const TraceSample& sample : samples) {
        if (sample.Ms >= 0)
            hop.Stats.Add(sample.Ms);
        else
            hop.Stats.AddLost();
        if (sample.From != 0 && sample.From != hop.Ip &&
            std::find(hop.OtherIps.begin(), hop.OtherIps.end(), sample.From) == hop.OtherIps.end())
            hop.OtherIps.push_back(sample.From);
    }
    hop.Reached = hop.Reached || reached;
    hop.LastCycle = cycle;
    hop.Cycles.push_back(samples);
    if (hop.Cycles.size() > kTraceKeptCycles)
        hop.Cycles.pop_front();
}

// Added to every request number of a cycle: each cycle's numbers run on
// from the last ones a cycle could use (MaxHops x Pings), as though the
// trace had gone on to further hops, so a late answer from an earlier cycle
// is not taken for one of this cycle.
// Waits until `at`, asking the view to stop every kStopCheckMs: false when it asked.
bool WaitForCycle(MonoTime at, IRepeatTraceView& view) {
    constexpr int32_t kStopCheckMs = 20;
    for (;;) {
        if (view.CancelRequested())
            return false;
        const int32_t left = MsBetween(MonoNow(), at);
        if (left <= 0)
            return true;
        SleepMs(uint32_t(std::min(left, kStopCheckMs)));
    }
}

uint16_t CycleSequenceOffset(int32_t cycle, const TraceSettings& settings) {
    const uint64_t perCycle = static_cast<uint64_t>(settings.MaxHops) * static_cast<uint64_t>(settings.Pings);
    return static_cast<uint16_t>((static_cast<uint64_t>(cycle - 1) % 65536u) * (perCycle % 65536u));
}
}  // namespace

bool RunRouteTrace(ICMPPingRaw& engine, const std::string& target, const TraceSettings& settings, ITraceView& view) {
    for (int32_t ttl = 1; ttl <= settings.MaxHops && !view.CancelRequested(); ++ttl) {
        const FirstPassHop hop = TraceFirstPassHop(engine, target, settings, ttl, view, nullptr);
        if (hop.stopped || hop.stats.Reached)
            return hop.stats.Reached;
    }
    return false;
}

RepeatedTrace RunRepeatedTrace(ICMPPingRaw& engine, const std::string& target, const TraceSettings& settings,
                               int32_t cycles, IRepeatTraceView& view) {
    RepeatedTrace trace;
    std::vector<TraceSample> samples;
    bool stopped = false;
    if (view.CancelRequested())
        return trace;
    trace.Cycles = 1;
    MonoTime cycleBegan = MonoNow();
    view.ShowCycle(1);
    for (int32_t ttl = 1; ttl <= settings.MaxHops && !view.CancelRequested(); ++ttl) {
        const FirstPassHop hop = TraceFirstPassHop(engine, target, settings, ttl, view, &samples);
        RepeatedHop& record = trace.Hops.emplace_back();
        record.Ttl = ttl;
        record.Name = hop.nameCell;
        AddCycle(record, 1, samples, hop.stats.Ip, hop.stats.Reached);
        trace.Reached = trace.Reached || hop.stats.Reached;
        view.ShowHopStats(record);
        if (hop.stopped || hop.stats.Reached) {
            stopped = hop.stopped;
            break;
        }
    }
    stopped = stopped || trace.Hops.empty();

    while (!stopped && (cycles <= 0 || trace.Cycles < cycles) && !view.CancelRequested()) {
        // Paced as mtr paces its cycles: a router's answers are rate-limited, and other people's routers are not ours
        // to flood.
        if (!WaitForCycle(cycleBegan + std::chrono::milliseconds(settings.RepeatIntervalMs), view))
            break;
        cycleBegan = MonoNow();
        ++trace.Cycles;
        view.ShowCycle(trace.Cycles);
        const uint16_t offset = CycleSequenceOffset(trace.Cycles, settings);
        for (RepeatedHop& record : trace.Hops) {
            if (view.CancelRequested()) {
                stopped = true;
                break;
            }
            const ICMPTraceStatistics hop = TraceHop(engine, target, settings.PayloadSize, settings.TimeOut, record.Ttl,
                                                     settings.Pings, &samples, offset);
            const bool firstAnswer = record.Ip == 0 && hop.Ip != 0;
            AddCycle(record, trace.Cycles, samples, hop.Ip, hop.Reached);
            trace.Reached = trace.Reached || hop.Reached;
            if (firstAnswer) {
                // Silent until now: named as a single trace names a hop.
                record.Name = TraceNameCell(hop, settings);
                if (TraceNeedsName(hop, settings)) {
                    const std::string name = ResolveHostName(hop.Ip);
                    record.Name = name.empty() ? "*" : name;
                }
            }
            view.ShowHopStats(record);
            if (view.CancelRequested()) {
                stopped = true;
                break;
            }
        }
    }
    return trace;
}
