#include "icmp/ConcurrentPing.h"

#include "icmp/EchoPacket.h"
#include "icmp/ICMPPingRaw.h"
#include "platform/Clock.h"
#include "platform/IcmpSocket.h"
#include "platform/KordaxError.h"
#include "util/PerformanceCounter.h"

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <unistd.h>

namespace {
constexpr int64_t kTicksPerUs = static_cast<int64_t>(kCounterFrequency / 1'000'000);
constexpr int64_t kTicksPerMs = static_cast<int64_t>(kCounterFrequency / 1000);
}  // namespace

namespace {
struct Request {
    int64_t sentAt = -1;  // full counter ticks; -1 while not sent
    uint32_t stamp = 0;   // the counter stamp it carries
    int32_t result = -1;
};
}  // namespace

// The state of one run: the distinct hosts and every request, round-major
// (request of round r to host h at r * hosts + h).
struct ConcurrentPing::Round {
    std::vector<uint32_t> hosts;
    std::unordered_map<uint32_t, size_t> hostIndex;
    std::vector<Request> requests;
    int32_t count = 0;
    int64_t timeoutTicks = 0;
    size_t answered = 0;
};

ConcurrentPing::ConcurrentPing(int64_t sendGapUs, int64_t hostPeriodUs)
    : m_nSendGapTicks(sendGapUs * kTicksPerUs),
      m_nHostPeriodTicks(hostPeriodUs * kTicksPerUs),
      m_nIdentifier(static_cast<uint16_t>(::getpid())),
      m_vReceiveBuffer(2000) {}

void ConcurrentPing::OpenSocket() {
    // A fresh socket per run: nothing queued from an earlier run can be read as an answer.
    m_Socket.Close();
    OwnedIcmpSocket socket(OpenIcmpSocket());
    if (!socket.IsOpen())
        throw KordaxError(IcmpSocketErrorMessage(errno));
    m_Socket = std::move(socket);
    if (m_Socket.Kind() == IcmpSocketKind::Datagram) {
        m_nIdentifier = m_Socket.Handle().kernelIdentifier;
        return;
    }
    m_nIdentifier = static_cast<uint16_t>(::getpid());
    // Our own requests (seen on loopback) and everything but echo replies stay in the kernel.
    if (SetIcmpTypeFilter(m_Socket.Fd(), ~(1u << kIcmpEchoReply)) != 0)
        throw KordaxError(SystemErrorMessage("Unable to set socket option, ICMP filter !", errno));
}

std::vector<ICMPPingStatistics> ConcurrentPing::Run(const std::vector<uint32_t>& addresses, int32_t count,
                                                    int32_t packetSize, int32_t timeoutMs) {
    if (count < 1)
        throw KordaxError(kNoPingsMessage);
    if (count > kMaxPingCount)
        throw KordaxError("The number of pings must be at most " + std::to_string(kMaxPingCount) + " !");
    if (timeoutMs < 1)
        throw KordaxError("The time-out must be at least 1 ms !");
    if (packetSize > kMaxEchoPayload)
        throw KordaxError(SystemErrorMessage("Unable to send to socket !", EMSGSIZE));
    OpenSocket();

    Round run;
    std::vector<size_t> hostOf;
    for (const uint32_t address : addresses) {
        const auto [it, added] = run.hostIndex.emplace(address, run.hosts.size());
        if (added)
            run.hosts.push_back(address);
        hostOf.push_back(it->second);
    }
    const size_t hostCount = run.hosts.size();
    run.requests.resize(hostCount * static_cast<size_t>(count));
    run.count = count;
    run.timeoutTicks = int64_t{timeoutMs} * kTicksPerMs;

    std::vector<uint8_t> packet;
    BuildEchoRequest(packet, packetSize, m_nIdentifier);
    int64_t lastSend = -1;
    size_t next = 0;
    while (true) {
        const int64_t now = static_cast<int64_t>(CounterTicks());
        int64_t wakeAt;
        if (next < run.requests.size()) {
            const size_t host = next % hostCount;
            const size_t round = next / hostCount;
            int64_t due = lastSend < 0 ? now : lastSend + m_nSendGapTicks;
            if (round > 0)
                due = std::max(due, run.requests[next - hostCount].sentAt + m_nHostPeriodTicks);
            if (now >= due) {
                Request& request = run.requests[next];
                request.stamp = PerformanceCount();
                StampEchoRequest(packet, static_cast<uint16_t>(1000 + round), request.stamp);
                request.sentAt = static_cast<int64_t>(CounterTicks());
                if (SendIcmp(m_Socket.Handle(), run.hosts[host], packet.data(), packet.size()) < 0)
                    throw KordaxError(SystemErrorMessage("Unable to send to socket !", errno));
                lastSend = request.sentAt;
                ++next;
                Drain(run);
                continue;
            }
            wakeAt = due;
        } else {
            if (run.answered == run.requests.size() || now >= lastSend + run.timeoutTicks)
                break;
            wakeAt = lastSend + run.timeoutTicks;
        }
        if (WaitReadable(m_Socket.Fd(), (wakeAt - now + kTicksPerUs - 1) / kTicksPerUs) > 0)
            Drain(run);
    }

    std::vector<std::vector<int32_t>> perHost(hostCount);
    for (size_t i = 0; i < run.requests.size(); ++i)
        perHost[i % hostCount].push_back(run.requests[i].result);
    m_vResults.clear();
    std::vector<ICMPPingStatistics> statistics;
    for (const size_t host : hostOf) {
        m_vResults.push_back(perHost[host]);
        statistics.push_back(ComputeStatistics(perHost[host]));
    }
    return statistics;
}

void ConcurrentPing::Drain(Round& run) {
    for (;;) {
        IcmpReceipt receipt;
        const long length = ReceiveIcmpNow(m_Socket.Handle(), m_vReceiveBuffer.data(), m_vReceiveBuffer.size(), receipt);
        if (length < 0)
            return;
        const uint32_t arrival = PerformanceCount();
        const int64_t arrivalTicks = static_cast<int64_t>(CounterTicks());
        IcmpDatagram d;
        if (receipt.errorReport ||
            !ReadIcmpDatagram(m_vReceiveBuffer.data(), static_cast<size_t>(length), receipt.kind, d) ||
            d.type != kIcmpEchoReply || d.identifier != m_nIdentifier)
            continue;
        const auto host = run.hostIndex.find(receipt.from);
        const size_t round = static_cast<uint16_t>(d.sequence - 1000);
        if (host == run.hostIndex.end() || round >= static_cast<size_t>(run.count))
            continue;
        Request& request = run.requests[round * run.hosts.size() + host->second];
        if (request.sentAt < 0 || request.result != -1 || request.stamp != d.stamp ||
            arrivalTicks - request.sentAt >= run.timeoutTicks)
            continue;
        request.result = ElapsedMsBetween(request.stamp, arrival);
        ++run.answered;
    }
}
