#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// IPv4 UDP sockets, a wake-up signal for threads waiting on one, and a readiness
// set for programs serving many sockets. Addresses are in network byte order
// (as in platform/Net.h); ports in host order. Failing calls answer the errno.

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    int Open();
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // address 0 binds all local addresses; port 0 lets the kernel choose.
    int Bind(uint32_t address, uint16_t port);
    // The bound local port, 0 when unbound.
    uint16_t LocalPort() const;

    // Asks for a receive buffer of this size, beyond the system's cap when the
    // process may (SO_RCVBUFFORCE), else as large as the cap allows. Answers
    // the size the kernel granted.
    int EnlargeReceiveBuffer(int bytes);

    int SendTo(const void* data, size_t size, uint32_t address, uint16_t port);

    // Takes one waiting datagram without blocking. Answers its full size, of
    // which at most capacity bytes are stored, or -1 when nothing is waiting
    // or the read failed.
    long ReceiveFrom(void* buffer, size_t capacity, uint32_t& address, uint16_t& port);

    int Descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};

// Lets one thread end another's wait at once (an eventfd).
class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    void Raise();
    void Clear();
    int Descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};

enum class WaitResult { Readable, Woken, TimedOut };

// Waits up to ms for a datagram on the socket or for the signal, whichever is first.
WaitResult WaitForDatagram(const UdpSocket& socket, const WakeSignal& wake, int ms);
// Waits up to ms for the signal alone (Woken or TimedOut).
WaitResult WaitForSignal(const WakeSignal& wake, int ms);

// Many sockets waited on together (epoll), each known by a caller's tag.
class ReadinessSet {
public:
    ReadinessSet();
    ~ReadinessSet();
    ReadinessSet(const ReadinessSet&) = delete;
    ReadinessSet& operator=(const ReadinessSet&) = delete;

    int Add(const UdpSocket& socket, uint64_t tag);
    // Waits up to ms; fills ready with the tags of readable sockets. An
    // interrupted wait (a signal) answers with none.
    void Wait(int ms, std::vector<uint64_t>& ready);

private:
    int m_fd = -1;
};

// Raises this process's open-file limit to at least count when the hard limit
// allows; answers whether it is now at least count.
bool EnsureOpenFileLimit(size_t count);
