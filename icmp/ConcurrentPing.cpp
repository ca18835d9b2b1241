/*
 * Runs one batch of echo series to many hosts over one socket. Run checks its limits, opens a
 * fresh socket through OpenSocket and folds duplicate addresses into one host each. It then loops,
 * sending requests in round-major order, while Drain reads every waiting reply between sends and
 * during waits. Each Request records when it left and the stamp it carried, and Drain matches a
 * reply to it by sender, sequence (round + 1000) and stamp. After the loop the times are regrouped
 * per host, copied into m_vResults and summarised once for each address given.
 */
#include "icmp/ConcurrentPing.h"

#include "icmp/EchoPacket.h"
#include "icmp/ICMPPingRaw.h"
#include "platform/Clock.h"
#include "platform/IcmpSocket.h"
#include "platform/KordaxError.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <unordered_map>

namespace {
// result stays -1 until Drain records a reply in ms, so a request that was never sent or never
// answered counts as lost.
struct Request {
    bool sent = false;
    MonoTime sentAt;
    uint32_t stamp = 0;  // the stamp it carries
    int32_t result = -1;
};

// The longest single wait when a stop flag is set, in microseconds.
constexpr int64_t kStopCheckUs = 20'000;

// Whole microseconds until `at`, rounded up; none when it has passed.
int64_t MicrosecondsUntil(MonoTime at, MonoTime now) {
    // Rounding up keeps a wait from ending before `at`: 1.2 µs left gives a 2 µs wait, not 1,
    // which would wake early and loop once more for nothing.
    return at <= now ? 0 : std::chrono::ceil<std::chrono::microseconds>(at - now).count();
}
}  // namespace

// The state of one run: the distinct hosts and every request, round-major
// (request of round r to host h at r * hosts + h).
struct ConcurrentPing::Round {
    // hostIndex maps an address to its place in hosts, and answered counts requests with a result
    // so the loop can end before the time-out once all are in.
    std::vector<uint32_t> hosts;
    std::unordered_map<uint32_t, size_t> hostIndex;
    std::vector<Request> requests;
    int32_t count = 0;
    MonoClock::duration timeout{};
    size_t answered = 0;
};

ConcurrentPing::ConcurrentPing(int64_t sendGapUs, int64_t hostPeriodUs)
    : m_SendGap(std::chrono::microseconds(sendGapUs)), m_HostPeriod(std::chrono::microseconds(hostPeriodUs)),
      m_nIdentifier(static_cast<uint16_t>(::getpid())), m_vReceiveBuffer(2000) {}

void ConcurrentPing::OpenSocket() {
    // A fresh socket per run: nothing queued from an earlier run can be read as an answer.
    m_Socket.Close();
    OwnedIcmpSocket socket(OpenIcmpSocket());
    if (!socket.IsOpen())
        throw KordaxError(IcmpSocketErrorMessage(errno));
    m_Socket = std::move(socket);
    // On a datagram socket the kernel's identifier is what replies carry, so matching must use it.
    if (m_Socket.Kind() == IcmpSocketKind::Datagram) {
        m_nIdentifier = m_Socket.Handle().kernelIdentifier;
        return;
    }
    // Set again because an earlier datagram run may have left the kernel's identifier here.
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
    // A negative size passes this check; EchoRequestLength still makes a 12-byte message.
    if (packetSize > kMaxEchoPayload)
        throw KordaxError(SystemErrorMessage("Unable to send to socket !", EMSGSIZE));
    OpenSocket();

    Round run;
    std::vector<size_t> hostOf;
    for (const uint32_t address : addresses) {
        // Addresses A, B, A give hosts [A, B] and hostOf [0, 1, 0], so 2 × count requests are sent
        // and A's results are reported twice.
        const auto [it, added] = run.hostIndex.emplace(address, run.hosts.size());
        if (added)
            run.hosts.push_back(address);
        hostOf.push_back(it->second);
    }
    const size_t hostCount = run.hosts.size();
    run.requests.resize(hostCount * static_cast<size_t>(count));
    run.count = count;
    run.timeout = std::chrono::milliseconds(timeoutMs);

    std::vector<uint8_t> packet;
    BuildEchoRequest(packet, packetSize, m_nIdentifier);
    bool anySent = false;
    MonoTime lastSend;
    size_t next = 0;
    while (!(m_pStop && m_pStop->load())) {
        const MonoTime now = MonoNow();
        MonoTime wakeAt;
        if (next < run.requests.size()) {
            const size_t host = next % hostCount;
            const size_t round = next / hostCount;
            // The first send goes out at once and each later one waits m_SendGap after the last.
            // From round 1 on it also waits m_HostPeriod after the same host's previous request
            // (index next - hostCount). With the defaults and 3 hosts, round 1's first request
            // waits 20 ms after round 0's first, though the gap alone would allow 1.5 ms.
            MonoTime due = anySent ? lastSend + m_SendGap : now;
            if (round > 0)
                due = std::max(due, run.requests[next - hostCount].sentAt + m_HostPeriod);
            if (now >= due) {
                Request& request = run.requests[next];
                // The clock is read again so time spent since the top of the loop is not counted
                // in the response time.
                request.sentAt = MonoNow();
                request.sent = true;
                request.stamp = EchoStamp(request.sentAt);
                // 1000 + round is cut to 16 bits: round 64536 sends sequence 0, and Drain's uint16
                // of 0 - 1000 gives 64536 back.
                StampEchoRequest(packet, static_cast<uint16_t>(1000 + round), request.stamp);
                if (SendIcmp(m_Socket.Handle(), run.hosts[host], packet.data(), packet.size()) < 0)
                    throw KordaxError(SystemErrorMessage("Unable to send to socket !", errno));
                lastSend = request.sentAt;
                anySent = true;
                ++next;
                // Draining after every send takes replies while sends keep the loop busy, so their
                // arrival times are not pushed back by the schedule.
                Drain(run);
                continue;
            }
            wakeAt = due;
        } else {
            // After the last send the run ends when every request has an answer, or when the
            // time-out has passed since the last send; every earlier request's window has ended by
            // then.
            if (run.answered == run.requests.size() || now >= lastSend + run.timeout)
                break;
            wakeAt = lastSend + run.timeout;
        }
        // With a stop flag the wait is cut into slices, so a stop is seen within one.
        int64_t waitUs = MicrosecondsUntil(wakeAt, now);
        if (m_pStop)
            waitUs = std::min<int64_t>(waitUs, kStopCheckUs);
        if (WaitReadable(m_Socket.Fd(), waitUs) > 0)
            Drain(run);
    }

    // Request i belongs to host i % hostCount; walking i upward gives each host its values in
    // round order.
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
        const long length =
            ReceiveIcmpNow(m_Socket.Handle(), m_vReceiveBuffer.data(), m_vReceiveBuffer.size(), receipt);
        if (length < 0)
            return;
        const MonoTime arrival = MonoNow();
        IcmpDatagram d;
        if (receipt.errorReport ||
            !ReadIcmpDatagram(m_vReceiveBuffer.data(), static_cast<size_t>(length), receipt.kind, d) ||
            d.type != kIcmpEchoReply || d.identifier != m_nIdentifier)
            continue;
        const auto host = run.hostIndex.find(receipt.from);
        // Sequences below 1000 wrap to large rounds, which the count check then rejects unless
        // count is that high.
        const size_t round = static_cast<uint16_t>(d.sequence - 1000);
        if (host == run.hostIndex.end() || round >= static_cast<size_t>(run.count))
            continue;
        Request& request = run.requests[round * run.hosts.size() + host->second];
        // This skips a second reply to the same request, a stamp from another send, and a reply at
        // or after the time-out, which stays lost.
        if (!request.sent || request.result != -1 || request.stamp != d.stamp ||
            arrival - request.sentAt >= run.timeout)
            continue;
        request.result = MsBetween(request.sentAt, arrival);
        ++run.answered;
    }
}
