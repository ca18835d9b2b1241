#pragma once

#include <time.h>
#include <cstddef>
#include <cstdint>

// IPv4 ICMP sockets. Addresses are in network byte order (see Net.h). Calls
// that wrap one system call answer like it: -1 with errno set on failure, so
// callers can quote the code.
//
// Two kinds. An ICMP datagram socket, socket(AF_INET, SOCK_DGRAM,
// IPPROTO_ICMP), needs no privilege where one of the user's groups lies in
// net.ipv4.ping_group_range (a setting of each network namespace). The
// kernel then owns the echo identifier (it writes its own into every request
// and hands the socket only the replies that carry it), hands over the ICMP
// message without its IP header, and reports the ICMP errors about our
// requests (time exceeded, unreachable) on the socket's error queue. A raw
// socket, socket(AF_INET, SOCK_RAW, IPPROTO_ICMP), needs cap_net_raw and sees
// every ICMP datagram reaching the host, IP header first. The program opens
// a datagram socket first and a raw one only where that is refused.

enum class IcmpSocketKind { Datagram, Raw };

struct IcmpSocketHandle {
    int fd = -1;
    IcmpSocketKind kind = IcmpSocketKind::Raw;
    // Datagram sockets: the identifier the kernel writes into every request,
    // its two bytes read low byte first as the request's fields are. Raw
    // sockets send the identifier the request carries.
    uint16_t kernelIdentifier = 0;
};

// Where a received message came from and how to read it.
struct IcmpReceipt {
    IcmpSocketKind kind = IcmpSocketKind::Raw;  // raw: the IPv4 header comes first
    uint32_t from = 0;                          // the ICMP message's sender (for an error: who reported it)
    // Datagram sockets: an ICMP error about one of our requests, from the
    // error queue. The bytes are then the request's quoted ICMP message.
    bool errorReport = false;
    uint8_t errorType = 0;
    uint8_t errorCode = 0;
    uint32_t destination = 0;  // an error's request went to this address
};

// Decides, before the program reads any input from the network, which kind
// it will use: when datagram sockets are refused here, opens rawSockets raw
// sockets with cap_net_raw raised and keeps them for OpenIcmpSocket (as many
// as the program holds at once). Then drops every capability for good.
// Answers 0, or the errno of the refused raw socket when neither kind can be
// had; ICMP then stays unavailable while the program runs.
int PrepareIcmpSockets(int rawSockets);

// A datagram socket when this machine allows one; else a raw socket, one
// kept by PrepareIcmpSockets or opened with cap_net_raw raised. fd -1 with
// errno set (that of the raw attempt) when neither can be had.
IcmpSocketHandle OpenIcmpSocket();
// Closes the socket; a raw socket kept by PrepareIcmpSockets goes back to be
// handed out again, its options reset and nothing of its traffic kept.
int CloseIcmpSocket(const IcmpSocketHandle& socket);

// Owns one ICMP socket and closes it (CloseIcmpSocket) when it goes, so no
// way out of an engine leaks it. Moves, never copies.
class OwnedIcmpSocket {
public:
    OwnedIcmpSocket() = default;
    // Takes the socket over; an fd of -1 owns nothing.
    explicit OwnedIcmpSocket(const IcmpSocketHandle& socket) : m_socket(socket) {}
    // A failure to close is written to the standard error: a destructor cannot raise.
    ~OwnedIcmpSocket();
    OwnedIcmpSocket(OwnedIcmpSocket&& other) noexcept;
    OwnedIcmpSocket& operator=(OwnedIcmpSocket&& other) noexcept;
    OwnedIcmpSocket(const OwnedIcmpSocket&) = delete;
    OwnedIcmpSocket& operator=(const OwnedIcmpSocket&) = delete;

    const IcmpSocketHandle& Handle() const { return m_socket; }
    int Fd() const { return m_socket.fd; }
    IcmpSocketKind Kind() const { return m_socket.kind; }
    bool IsOpen() const { return m_socket.fd != -1; }
    // Closes it now: 0, or -1 with errno set. Owns nothing afterwards either
    // way (Linux releases the descriptor even when close reports an error).
    int Close();

private:
    IcmpSocketHandle m_socket;
};

// 0 when an ICMP socket can be opened now, else the errno of the refusal.
int ProbeIcmpSocket();

// One ICMP message to address (port 0). Datagram sockets try once more when
// the send fails: the kernel fails the next send with the code of an ICMP
// error that arrived meanwhile, and sends nothing.
long SendIcmp(const IcmpSocketHandle& socket, uint32_t address, const uint8_t* data, size_t size);

// One message, waiting up to timeoutMs (none: 0 or less): a datagram, or on
// a datagram socket an error report from its error queue. Its length, or -1
// (errno EAGAIN when the time ran out).
long ReceiveIcmp(const IcmpSocketHandle& socket, uint8_t* data, size_t capacity, int32_t timeoutMs,
                 IcmpReceipt& receipt);
// As ReceiveIcmp, but only what is waiting already (else -1, errno EAGAIN).
long ReceiveIcmpNow(const IcmpSocketHandle& socket, uint8_t* data, size_t capacity, IcmpReceipt& receipt);

// Raw sockets alone, for tools and tests that see or forge every kind of
// ICMP message: socket(AF_INET, SOCK_RAW, IPPROTO_ICMP) with cap_net_raw raised.
int OpenRawIcmpSocket();
int CloseSocket(int fd);

// Sends from this local address from now on (it must belong to the host).
int BindIPv4(int fd, uint32_t address);

// The socket's time-outs and the IP time-to-live, through the counted setsockopt.
int SetReceiveTimeout(int fd, int32_t ms);
int SetSendTimeout(int fd, int32_t ms);
int SetTimeToLive(int fd, int32_t ttl);

// Raw sockets: lets the kernel drop the ICMP types whose bit is set in
// blockedTypes before they reach the socket (types 0 to 31).
int SetIcmpTypeFilter(int fd, uint32_t blockedTypes);

// Asks the kernel to stamp every received datagram with its arrival time.
int EnableReceiveStamps(int fd);

// One datagram to address (port 0).
long SendDatagram(int fd, uint32_t address, const uint8_t* data, size_t size);

// As ReceiveIcmp on a raw socket, also giving the kernel's arrival stamp
// (CLOCK_REALTIME; zero when the socket has no stamps enabled); waits as long
// as the socket's receive time-out allows.
long ReceiveDatagramStamped(int fd, uint8_t* data, size_t capacity, uint32_t& from, timespec& arrival);

// Waits until a datagram (or, on a datagram socket, an error report) can be
// read: 1 ready, 0 time-out, -1 error. Microsecond resolution, for pacing
// below a millisecond; a time-out below zero is zero.
int WaitReadable(int fd, int64_t timeoutUs);
