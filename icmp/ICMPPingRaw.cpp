/*
 * Implements the blocking echo engine: the constructor opens an ICMP socket and sizes the receive
 * buffer, and each series starts on a new socket. SendEchoRequest pushes the time-out, payload
 * size and TTL to the socket only when they differ from the cached values, then stamps the request
 * with the send time and sends it. ReceiveFor waits for one datagram in what is left of the
 * time-out, in short slices when a stop flag is set. PingOnce judges each datagram until a match,
 * an ending message or the deadline. PingSeries collects those times and reduces them with
 * ComputeStatistics.
 */
#include "icmp/ICMPPingRaw.h"

#include "icmp/EchoPacket.h"
#include "platform/AppDir.h"
#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <utility>

namespace {
constexpr size_t kReceiveBufferSize = 2000;
// Spaces an answered series out, so a fast host is not sent requests back to back.
constexpr uint32_t kPauseAfterReplyMs = 20;

// Turns an errno code into a KordaxError carrying the system's text; it never returns, so callers
// need no code after it.
[[noreturn]] void RaiseSocketError(const std::string& text, int code) {
    throw KordaxError(SystemErrorMessage(text, code));
}

// A path as the shell reads it back: quoted when it holds more than plain characters.
std::string ShellWord(const std::string& path) {
    // An empty path fails this test and ends up quoted as ''.
    if (!path.empty() &&
        path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-") ==
            std::string::npos)
        return path;
    std::string quoted = "'";
    for (const char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
}  // namespace

std::string IcmpSocketErrorMessage(int code) {
    std::string message = SystemErrorMessage("Unable to create WSA socket !", code);
    // Only a refusal on permission grounds gets the advice; other failures keep the bare system
    // message.
    if (code != EPERM && code != EACCES)
        return message;
    return message +
           "\r\nPing and trace need an ICMP socket. Allow ICMP datagram sockets for every group:\r\n"
           "  sudo sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"\r\n"
           "(a line in /etc/sysctl.d/ keeps it), or raw ICMP sockets for this program:\r\n"
           "  sudo setcap cap_net_raw+p " +
           ShellWord(GetRunningExePath()) + "\r\nand start it again.";
}

ICMPPingRaw::ICMPPingRaw() : m_nIdentifier(static_cast<int32_t>(::getpid())) {
    OpenSocket();
    m_vReceiveBuffer.resize(kReceiveBufferSize);
}

void ICMPPingRaw::OpenSocket() {
    // The socket is opened into a local first, so m_Socket is replaced only when the open
    // succeeds, and errno is read straight after the failed open.
    OwnedIcmpSocket socket(OpenIcmpSocket());
    if (!socket.IsOpen())
        throw KordaxError(IcmpSocketErrorMessage(errno));
    m_Socket = std::move(socket);
}

uint16_t ICMPPingRaw::Identifier() const {
    // On a datagram socket the kernel writes its own identifier into requests, so replies are
    // matched against that one rather than the process id.
    return m_Socket.Kind() == IcmpSocketKind::Datagram ? m_Socket.Handle().kernelIdentifier
                                                       : static_cast<uint16_t>(m_nIdentifier);
}

void ICMPPingRaw::ResetSocket() {
    // A failed close raises before any cached setting is cleared.
    if (m_Socket.Close() != 0)
        RaiseSocketError("Unable to close socket !", errno);
    // The new socket has the system's TTL, so the cache is cleared and the next request that asks
    // for a TTL sets it again.
    m_nTTL = -1;
    OpenSocket();
    if (m_nTimeout != -1)
        SetTimeout(m_nTimeout);
}

void ICMPPingRaw::SetTimeout(int32_t ms) {
    // Remembered only once both are set, so a refused option is tried again
    // by the next request instead of leaving the socket without a time-out.
    m_nTimeout = -1;
    if (SetReceiveTimeout(m_Socket.Fd(), ms) != 0)
        RaiseSocketError("Unable to set socket option, receive timeout !", errno);
    if (SetSendTimeout(m_Socket.Fd(), ms) != 0)
        RaiseSocketError("Unable to set socket option, send timeout !", errno);
    m_nTimeout = ms;
}

MonoTime ICMPPingRaw::SendEchoRequest(uint32_t address, int32_t packetSize, int32_t timeoutMs, int32_t sequence,
                                      int32_t ttl) {
    if (timeoutMs != m_nTimeout)
        SetTimeout(timeoutMs);
    if (packetSize != m_nPacketSize) {
        // The system would refuse it anyway; refusing first spares building a huge buffer.
        if (packetSize > kMaxEchoPayload)
            RaiseSocketError("Unable to send to socket !", EMSGSIZE);
        m_nPacketSize = packetSize;
        // The request is rebuilt only when its size changes.
        BuildEchoRequest(m_vSendBuffer, packetSize, Identifier());
    }
    if (ttl != -1 && ttl != m_nTTL) {
        if (SetTimeToLive(m_Socket.Fd(), ttl) != 0)
            RaiseSocketError("Unable to set socket option, TTL !", errno);
        m_nTTL = ttl;
    }
    // The same instant is stamped into the request and returned, so ReceiveFor counts the deadline
    // from the send.
    const MonoTime start = MonoNow();
    StampEchoRequest(m_vSendBuffer, static_cast<uint16_t>(sequence), EchoStamp(start));
    if (SendIcmp(m_Socket.Handle(), address, m_vSendBuffer.data(), m_vSendBuffer.size()) < 0)
        RaiseSocketError("Unable to send to socket !", errno);
    return start;
}

long ICMPPingRaw::Receive(IcmpReceipt& receipt) {
    return ReceiveFor(MonoNow(), receipt);
}

long ICMPPingRaw::ReceiveFor(MonoTime start, IcmpReceipt& receipt) {
    if (!m_pStop) {
        // Example: with a 1000 ms time-out and 300 ms already spent, the wait is 700 ms; a
        // time-out of 0 or less is passed on unchanged.
        int32_t wait = m_nTimeout;
        if (m_nTimeout > 0) {
            wait = m_nTimeout - ElapsedMs(start);
            if (wait <= 0) {
                errno = EAGAIN;
                return -1;
            }
        }
        return ReceiveIcmp(m_Socket.Handle(), m_vReceiveBuffer.data(), m_vReceiveBuffer.size(), wait, receipt);
    }
    // Waited for in slices, so a stop is seen within one.
    for (;;) {
        if (Stopped()) {
            // EINTR tells a stop apart from the EAGAIN of a time-out.
            errno = EINTR;
            return -1;
        }
        // With 15 ms left the slice is 15 ms; with 500 ms left it is 20.
        int32_t slice = kStopCheckMs;
        if (m_nTimeout > 0) {
            const int32_t left = m_nTimeout - ElapsedMs(start);
            if (left <= 0) {
                errno = EAGAIN;
                return -1;
            }
            slice = std::min(slice, left);
        }
        const long length =
            ReceiveIcmp(m_Socket.Handle(), m_vReceiveBuffer.data(), m_vReceiveBuffer.size(), slice, receipt);
        // Only an empty slice goes round again to look at the stop flag; a datagram or another
        // error ends the wait.
        if (length >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return length;
    }
}

int32_t ICMPPingRaw::PingOnce(const std::string& host, int32_t packetSize, int32_t timeoutMs, int32_t sequence) {
    uint32_t address = 0;
    if (!ParseIPv4(host, address))
        throw KordaxError("Invalid IPv4 address: " + host + " !");
    const MonoTime start = SendEchoRequest(address, packetSize, timeoutMs, sequence, -1);
    for (;;) {
        IcmpReceipt receipt;
        const long length = ReceiveFor(start, receipt);
        const int32_t elapsed = ElapsedMs(start);
        if (length < 0)
            return -1;
        switch (JudgeDatagram(m_vReceiveBuffer.data(), static_cast<size_t>(length), receipt, address, Identifier(),
                              static_cast<uint16_t>(sequence))) {
        case DatagramVerdict::MatchingReply:
            // The pause follows the reading of elapsed, so it is not counted in the response time.
            SleepMs(kPauseAfterReplyMs);
            return InTime(elapsed, timeoutMs) ? elapsed : -1;
        case DatagramVerdict::EndsWait: return InTime(elapsed, timeoutMs) ? elapsed : -1;
        case DatagramVerdict::Ignore: break;
        }
        // A stream of ignored datagrams cannot hold the wait past the time-out.
        if (timeoutMs > 0 && elapsed >= timeoutMs)
            return -1;
    }
}

ICMPPingStatistics ICMPPingRaw::PingSeries(const std::string& host, int32_t count, int32_t packetSize,
                                           int32_t timeoutMs) {
    // The count is checked before the reset, so a refused series leaves the socket untouched.
    if (count < 1)
        throw KordaxError(kNoPingsMessage);
    ResetSocket();
    std::vector<int32_t> results;
    // The first request is sent even when a stop is already set, so results is never empty and
    // ComputeStatistics never raises.
    for (int32_t i = 0; i < count && (i == 0 || !Stopped()); ++i)
        results.push_back(PingOnce(host, packetSize, timeoutMs, 1000 + i));
    return ComputeStatistics(results);
}
