#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// IPv4 UDP sockets, a wake-up signal for threads waiting on one, and a readiness
// set for programs serving many sockets. Addresses are in network byte order
// (as in platform/Net.h); ports in host order. Failing calls answer the errno.

// Where one datagram of a batched send goes.
struct UdpDestination {
    uint32_t address = 0;
    uint16_t port = 0;
};

// Room for up to Room() datagrams of up to capacity bytes each, filled by
// UdpSocket::ReceiveMany; what the last call took is read by index below Count().
class DatagramBatch {
public:
    DatagramBatch(size_t room, size_t capacity);
    ~DatagramBatch();
    DatagramBatch(const DatagramBatch&) = delete;
    DatagramBatch& operator=(const DatagramBatch&) = delete;

    size_t Room() const { return m_nRoom; }
    size_t Count() const { return m_nCount; }
    // The datagram's full size, of which at most the capacity is stored.
    size_t Size(size_t i) const;
    const uint8_t* Data(size_t i) const { return m_vBytes.data() + i * m_nCapacity; }
    uint32_t Address(size_t i) const;
    uint16_t Port(size_t i) const;

private:
    friend class UdpSocket;
    struct Headers;
    size_t m_nRoom;
    size_t m_nCapacity;
    size_t m_nCount = 0;
    std::vector<uint8_t> m_vBytes;
    std::unique_ptr<Headers> m_pHeaders;
};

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
    // The receive buffer the kernel grants the socket now.
    int ReceiveBufferBytes() const;

    int SendTo(const void* data, size_t size, uint32_t address, uint16_t port);
    // Sends the same datagram to every destination, many to a system call
    // (sendmmsg). errors[i] (as many as destinations) is set to the errno of
    // destination i's send, 0 when it went out; a failure stops no other.
    void SendToEach(const void* data, size_t size, std::span<const UdpDestination> to, std::span<int> errors);

    // Takes one waiting datagram without blocking. Answers its full size, of
    // which at most capacity bytes are stored, or -1 when nothing is waiting
    // or the read failed.
    long ReceiveFrom(void* buffer, size_t capacity, uint32_t& address, uint16_t& port);
    // Takes up to max (at most the batch's room) waiting datagrams in one
    // system call without blocking (recvmmsg), in arrival order. Answers how
    // many, 0 when nothing is waiting or the read failed.
    size_t ReceiveMany(DatagramBatch& batch, size_t max = SIZE_MAX);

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
