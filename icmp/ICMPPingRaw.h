#pragma once

#include "icmp/ICMPPingStatistics.h"
#include "platform/Clock.h"
#include "platform/IcmpSocket.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Measures response times with ICMP echo requests over one ICMP socket, one
// request at a time, blocking the calling thread (a worker's: the window
// hands its series to EchoSeriesQueue). The socket
// is a datagram socket where the system allows one, else a raw socket (see
// platform/IcmpSocket.h); both measure the same.
//
// A raw ICMP socket on Linux receives every ICMP message that reaches the
// host, not only the answers to our own requests. So while waiting for an
// answer the engine ignores, besides short datagrams and other senders, echo
// requests (on loopback our own request comes back from the target address
// before its reply and would end the wait at about 0 ms) and echo replies
// that carry another identifier or sequence number (another program pinging
// the same host, or a late reply to an earlier request). Any other ICMP
// message from the target still ends the wait with its arrival time. A
// datagram socket gets only the replies that carry its identifier, and the
// other messages about its requests as error reports.
//
// A request is waited for until its time-out has passed since it was sent,
// however many unrelated datagrams arrive meanwhile, and an answer that
// comes later counts as lost: no response time exceeds the time-out.
class ICMPPingRaw {
public:
    ICMPPingRaw();
    virtual ~ICMPPingRaw() = default;
    ICMPPingRaw(const ICMPPingRaw&) = delete;
    ICMPPingRaw& operator=(const ICMPPingRaw&) = delete;

    // A fresh socket; the remembered time-out is applied to it again. The
    // time-to-live is not re-applied, so it is forgotten too: the next
    // request that asks for one sets it on the new socket.
    void ResetSocket();
    // Sets the receive time-out, then the send time-out, and remembers it.
    void SetTimeout(int32_t ms);

    // Sends one echo request to address (network byte order); ttl -1 leaves
    // the socket's TTL alone. Answers the time taken just before sending.
    MonoTime SendEchoRequest(uint32_t address, int32_t packetSize, int32_t timeoutMs, int32_t sequence, int32_t ttl);
    // The response time in ms of one request to a dotted IPv4 address, or -1.
    int32_t PingOnce(const std::string& host, int32_t packetSize, int32_t timeoutMs, int32_t sequence);
    // count requests one after another (sequence 1000, 1001, ...). A stop
    // ends it early with the figures so far (see SetStopFlag).
    ICMPPingStatistics PingSeries(const std::string& host, int32_t count, int32_t packetSize, int32_t timeoutMs);

    // A flag another thread sets to give up: a wait for an answer then ends
    // within kStopCheckMs as a lost request, and a series sends no more.
    void SetStopFlag(const std::atomic<bool>* stop) { m_pStop = stop; }
    static constexpr int32_t kStopCheckMs = 20;

    // One message into the receive buffer, waiting up to the time-out: its
    // length, or -1 on time-out, error or stop.
    long Receive(IcmpReceipt& receipt);
    // The same for the request sent at sentAt: waits only until its
    // time-out has passed since then.
    long ReceiveFor(MonoTime sentAt, IcmpReceipt& receipt);
    // Whether an answer that took elapsed ms came within the time-out (none
    // set: always).
    bool InTime(int32_t elapsed, int32_t timeoutMs) const { return timeoutMs <= 0 || elapsed <= timeoutMs; }
    const std::vector<uint8_t>& ReceiveBuffer() const { return m_vReceiveBuffer; }
    // The identifier the requests carry: the process id's low 16 bits, or on
    // a datagram socket the one its kernel writes.
    uint16_t Identifier() const;
    IcmpSocketKind SocketKind() const { return m_Socket.Kind(); }

private:
    void OpenSocket();
    bool Stopped() const { return m_pStop && m_pStop->load(); }

    OwnedIcmpSocket m_Socket;
    const std::atomic<bool>* m_pStop = nullptr;
    int32_t m_nTimeout = -1;
    int32_t m_nPacketSize = -1;
    int32_t m_nTTL = -1;
    int32_t m_nIdentifier;
    std::vector<uint8_t> m_vSendBuffer;  // the ICMP header starts the buffer
    std::vector<uint8_t> m_vReceiveBuffer;
};

// "Unable to create WSA socket !" with the code; when the system refused
// the socket (EPERM, EACCES), followed by the two ways to allow it: ICMP
// datagram sockets for the user's groups, or cap_net_raw for the program.
std::string IcmpSocketErrorMessage(int code);
