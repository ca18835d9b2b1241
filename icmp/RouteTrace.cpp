#include "icmp/RouteTrace.h"

#include "icmp/ICMPPingRaw.h"
#include "icmp/ICMPPingStatistics.h"
#include "icmp/SocketLayer.h"
#include "icmp/TraceReply.h"
#include "icmp/TraceReport.h"
#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"
#include "util/PendingMessages.h"
#include "util/PerformanceCounter.h"

#include <vector>

namespace {
// Spaces the requests out after an answer, so a router is not sent requests back to back.
constexpr uint32_t kPauseAfterAnswerMs = 20;

}  // namespace

TraceSettings ReadTraceSettings(const std::function<int32_t(const std::string&)>& getInt) {
    TraceSettings t;
    t.PayloadSize = getInt("TraceNumberOfBytesInPing");
    t.TimeOut = getInt("TraceTimeOutPing");
    t.MaxHops = getInt("TraceMaxHops");
    t.Pings = getInt("TraceNumberOfPings");
    t.ResolveNames = getInt("TraceResolveNames") != 0;
    t.GreenMaxRange = getInt("TraceGreenMaxRange");
    t.GreenMaxLoss = getInt("TraceGreenMaxLoss");
    t.YellowMaxRange = getInt("TraceYellowMaxRange");
    t.YellowMaxLoss = getInt("TraceYellowMaxLoss");
    t.SkipFirstHop = getInt("TraceDontResolveFirstHop") == 1;
    return t;
}

ICMPTraceStatistics TraceHop(ICMPPingRaw& engine, const std::string& target, int32_t packetSize, int32_t timeoutMs,
                             int32_t ttl, int32_t requests) {
    if (requests < 1)
        throw KordaxError(kNoPingsMessage);
    uint32_t address = 0;
    if (!ParseIPv4(target, address))
        throw KordaxError("Invalid IPv4 address: " + target + " !");

    std::vector<int32_t> results(static_cast<size_t>(requests), -1);
    uint32_t hop = 0;
    bool reached = false;
    for (int32_t k = 0; k < requests; ++k) {
        const uint16_t sequence = TraceSequence(ttl, requests, k);
        const uint32_t start = engine.SendEchoRequest(address, packetSize, timeoutMs, sequence, ttl);
        for (;;) {
            IcmpReceipt receipt;
            const long length = engine.Receive(receipt);
            const int32_t elapsed = ElapsedMs(start);
            if (length < 0)
                break;
            const TraceReply reply = ReadTraceReply(engine.ReceiveBuffer().data(), static_cast<size_t>(length),
                                                    receipt, address, engine.Identifier(), sequence);
            if (reply != TraceReply::Ignore) {
                results[static_cast<size_t>(k)] = elapsed;
                hop = receipt.from;
                reached = reached || reply == TraceReply::Reached;
                SleepMs(kPauseAfterAnswerMs);
                ProcessPendingMessages();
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
    ProcessPendingMessages();
    return s;
}

bool RunRouteTrace(ICMPPingRaw& engine, const std::string& target, const TraceSettings& settings, ITraceView& view) {
    for (int32_t ttl = 1; ttl <= settings.MaxHops && !view.CancelRequested(); ++ttl) {
        const ICMPTraceStatistics hop = TraceHop(engine, target, settings.PayloadSize, settings.TimeOut, ttl,
                                                 settings.Pings);
        view.ShowHop(hop);
        if (view.CancelRequested()) {
            view.HopFinished();
            return hop.Reached;
        }
        view.LetMessagesThrough();
        if (TraceNeedsName(hop, settings)) {
            const std::string name = ResolveHostName(hop.Ip);
            view.ShowName(name.empty() ? "*" : name);
        }
        view.HopFinished();
        if (hop.Reached)
            return true;
        view.LetMessagesThrough();
    }
    return false;
}
