#pragma once

#include "icmp/ICMPPingStatistics.h"
#include "platform/Clock.h"
#include "platform/IcmpSocket.h"

#include <atomic>
#include <cstdint>
#include <vector>

// The most requests per host that one run sends: sequence numbers are 16
// bits, and beyond this two requests to one host would carry the same number.
constexpr int32_t kMaxPingCount = 65536;

// Measures many hosts at once for the command line: every host's series is in
// flight together over one ICMP socket (datagram or raw, see
// platform/IcmpSocket.h). Requests go out round by round (one
// per host per round) with a short gap between any two sends and a minimum
// period between two requests to the same host, so no host and no link is
// flooded. A reply counts when its sender, identifier, sequence number and
// stamp are those of a request still inside its time-out, so other
// programs' traffic and late replies never count.
// (The window's echo queue runs the series it may run together this way.)
class ConcurrentPing {
public:
    // sendGapUs: least time between two sends; hostPeriodUs: least time
    // between two requests to the same host.
    explicit ConcurrentPing(int64_t sendGapUs = 500, int64_t hostPeriodUs = 20'000);
    virtual ~ConcurrentPing() = default;
    ConcurrentPing(const ConcurrentPing&) = delete;
    ConcurrentPing& operator=(const ConcurrentPing&) = delete;

    // Opens an ICMP socket and sends count requests to every
    // address (network byte order), sequence 1000, 1001, ...; answers the
    // statistics per address, in the order given. The same address given
    // twice is measured once and reported for both.
    std::vector<ICMPPingStatistics> Run(const std::vector<uint32_t>& addresses, int32_t count, int32_t packetSize,
                                        int32_t timeoutMs);

    // The response times of the last run: per address, one value per request
    // (ms, -1 when lost).
    const std::vector<std::vector<int32_t>>& Results() const { return m_vResults; }

    // A flag another thread sets to give up: a run then sends no more and
    // ends within a few ms, its unanswered requests lost.
    void SetStopFlag(const std::atomic<bool>* stop) { m_pStop = stop; }

private:
    struct Round;

    void OpenSocket();
    // Reads every datagram waiting on the socket and records the answers among them.
    void Drain(Round& run);

    OwnedIcmpSocket m_Socket;
    const std::atomic<bool>* m_pStop = nullptr;
    MonoClock::duration m_SendGap;
    MonoClock::duration m_HostPeriod;
    uint16_t m_nIdentifier;
    std::vector<uint8_t> m_vReceiveBuffer;
    std::vector<std::vector<int32_t>> m_vResults;
};
