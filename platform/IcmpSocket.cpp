#include "platform/IcmpSocket.h"

#include "platform/Capabilities.h"
#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"

#include <linux/errqueue.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {
sockaddr_in ToSockaddr(uint32_t address) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    return sa;
}

// The raw sockets PrepareIcmpSockets opened while it could: once every
// capability is gone no other raw socket can be had, so these are handed out
// and taken back instead of being closed. The privilege is the process's,
// so this is process-wide state.
struct RawReserve {
    std::mutex lock;
    std::vector<int> all;     // every socket of the reserve
    std::vector<int> parked;  // those not handed out
};

RawReserve& Reserve() {
    static RawReserve reserve;
    return reserve;
}

int SetOption(int fd, int level, int option, int value) {
    return ::setsockopt(fd, level, option, &value, sizeof value);
}

// Takes whatever error the kernel holds for the socket, so the next call does not report it.
void ClearPendingError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
}

// A parked socket lets no ICMP type through and forgets the options an engine set.
void Park(int fd) {
    const timeval none{};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    SetOption(fd, IPPROTO_IP, IP_TTL, -1);  // -1: the system's default again
    SetOption(fd, SOL_SOCKET, SO_TIMESTAMPNS, 0);
    SetOption(fd, SOL_RAW, ICMP_FILTER, ~0);
}

// As a new socket: nothing queued from before, every ICMP type let through.
void Unpark(int fd) {
    uint8_t scrap[64];
    while (::recv(fd, scrap, sizeof scrap, MSG_DONTWAIT) >= 0) {
    }
    ClearPendingError(fd);
    SetOption(fd, SOL_RAW, ICMP_FILTER, 0);
}

int OpenDatagramSocket(uint16_t& kernelIdentifier) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        return -1;
    // Bound at once so the kernel picks the identifier now and it can be read.
    sockaddr_in sa = ToSockaddr(INADDR_ANY);
    socklen_t length = sizeof sa;
    if (SetOption(fd, IPPROTO_IP, IP_RECVERR, 1) != 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&sa), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &length) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    const auto* port = reinterpret_cast<const uint8_t*>(&sa.sin_port);
    kernelIdentifier = static_cast<uint16_t>(port[0] | (port[1] << 8));
    return fd;
}

int TakeReservedRawSocket() {
    RawReserve& reserve = Reserve();
    std::lock_guard<std::mutex> guard(reserve.lock);
    if (reserve.parked.empty())
        return -1;
    const int fd = reserve.parked.back();
    reserve.parked.pop_back();
    Unpark(fd);
    return fd;
}

bool ReturnReservedRawSocket(int fd) {
    RawReserve& reserve = Reserve();
    std::lock_guard<std::mutex> guard(reserve.lock);
    if (std::find(reserve.all.begin(), reserve.all.end(), fd) == reserve.all.end())
        return false;
    Park(fd);
    reserve.parked.push_back(fd);
    return true;
}

// A recvmsg header for one buffer, the sender's address and the control messages.
msghdr MessageHeader(sockaddr_in& address, iovec& buffer, char* control, size_t controlSize) {
    msghdr msg{};
    msg.msg_name = &address;
    msg.msg_namelen = sizeof address;
    msg.msg_iov = &buffer;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = controlSize;
    return msg;
}

// One message from the error queue: the quoted request, who reported the
// error and about which destination. -1 (EAGAIN) when the queue is empty.
long ReceiveErrorReport(int fd, uint8_t* data, size_t capacity, IcmpReceipt& receipt) {
    sockaddr_in destination{};
    iovec iov{data, capacity};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(sock_extended_err) + sizeof(sockaddr_in))] = {};
    msghdr msg = MessageHeader(destination, iov, control, sizeof control);
    const long n = ::recvmsg(fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT);
    if (n < 0)
        return n;
    // The kernel also keeps the error to fail the next call with: it is reported here instead.
    ClearPendingError(fd);
    receipt = {};
    receipt.kind = IcmpSocketKind::Datagram;
    receipt.errorReport = true;
    receipt.destination = destination.sin_addr.s_addr;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != SOL_IP || c->cmsg_type != IP_RECVERR)
            continue;
        sock_extended_err error{};
        std::memcpy(&error, CMSG_DATA(c), sizeof error);
        // Local errors (a route that is gone, a message too big) name no sender.
        if (error.ee_origin != SO_EE_ORIGIN_ICMP)
            continue;
        receipt.errorType = error.ee_type;
        receipt.errorCode = error.ee_code;
        sockaddr_in offender{};
        std::memcpy(&offender, CMSG_DATA(c) + sizeof error, sizeof offender);
        if (offender.sin_family == AF_INET)
            receipt.from = offender.sin_addr.s_addr;
    }
    return n;
}

long ReceiveMessage(const IcmpSocketHandle& socket, uint8_t* data, size_t capacity, IcmpReceipt& receipt) {
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    const long n = ::recvfrom(socket.fd, data, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), &length);
    if (n >= 0) {
        receipt = {};
        receipt.kind = socket.kind;
        receipt.from = sa.sin_addr.s_addr;
    }
    return n;
}

// A wait without limit, in slices the poll's time-out can hold.
constexpr std::chrono::hours kNoLimit{1};
}  // namespace

int PrepareIcmpSockets(int rawSockets) {
    int refused = 0;
    uint16_t identifier = 0;
    const int probe = OpenDatagramSocket(identifier);
    if (probe >= 0) {
        ::close(probe);
    } else {
        RawReserve& reserve = Reserve();
        std::lock_guard<std::mutex> guard(reserve.lock);
        for (int i = 0; i < rawSockets; ++i) {
            const int fd = OpenRawIcmpSocket();
            if (fd < 0) {
                if (reserve.all.empty())
                    refused = errno;
                break;
            }
            Park(fd);
            reserve.all.push_back(fd);
            reserve.parked.push_back(fd);
        }
    }
    DropAllCapabilities();
    return refused;
}

IcmpSocketHandle OpenIcmpSocket() {
    IcmpSocketHandle socket;
    socket.kind = IcmpSocketKind::Datagram;
    socket.fd = OpenDatagramSocket(socket.kernelIdentifier);
    // Out of descriptors or memory, a raw socket would fail just the same.
    if (socket.fd >= 0 || errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
        return socket;
    socket.kind = IcmpSocketKind::Raw;
    socket.kernelIdentifier = 0;
    socket.fd = TakeReservedRawSocket();
    if (socket.fd < 0)
        socket.fd = OpenRawIcmpSocket();
    return socket;
}

int CloseIcmpSocket(const IcmpSocketHandle& socket) {
    if (socket.kind == IcmpSocketKind::Raw && ReturnReservedRawSocket(socket.fd))
        return 0;
    return ::close(socket.fd);
}

OwnedIcmpSocket::~OwnedIcmpSocket() {
    if (Close() != 0)
        std::fprintf(stderr, "%s\n", SystemErrorMessage("Unable to close socket !", errno).c_str());
}

OwnedIcmpSocket::OwnedIcmpSocket(OwnedIcmpSocket&& other) noexcept : m_socket(std::exchange(other.m_socket, {})) {}

OwnedIcmpSocket& OwnedIcmpSocket::operator=(OwnedIcmpSocket&& other) noexcept {
    if (this != &other) {
        Close();
        m_socket = std::exchange(other.m_socket, {});
    }
    return *this;
}

int OwnedIcmpSocket::Close() {
    if (m_socket.fd == -1)
        return 0;
    return CloseIcmpSocket(std::exchange(m_socket, {}));
}

int ProbeIcmpSocket() {
    const IcmpSocketHandle socket = OpenIcmpSocket();
    if (socket.fd < 0)
        return errno;
    CloseIcmpSocket(socket);
    return 0;
}

long SendIcmp(const IcmpSocketHandle& socket, uint32_t address, const uint8_t* data, size_t size) {
    long n = SendDatagram(socket.fd, address, data, size);
    if (n < 0 && socket.kind == IcmpSocketKind::Datagram)
        n = SendDatagram(socket.fd, address, data, size);
    return n;
}

long ReceiveIcmp(const IcmpSocketHandle& socket, uint8_t* data, size_t capacity, int32_t timeoutMs,
                 IcmpReceipt& receipt) {
    const MonoTime deadline = MonoNow() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const long n = ReceiveIcmpNow(socket, data, capacity, receipt);
        if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return n;
        const MonoClock::duration left = timeoutMs > 0 ? deadline - MonoNow() : MonoClock::duration(kNoLimit);
        if (left <= MonoClock::duration::zero()) {
            errno = EAGAIN;
            return -1;
        }
        const int ready = WaitReadable(socket.fd, std::chrono::ceil<std::chrono::microseconds>(left).count());
        if (ready < 0)
            return -1;
        if (ready == 0 && timeoutMs > 0) {
            errno = EAGAIN;
            return -1;
        }
    }
}

long ReceiveIcmpNow(const IcmpSocketHandle& socket, uint8_t* data, size_t capacity, IcmpReceipt& receipt) {
    if (socket.kind == IcmpSocketKind::Raw)
        return ReceiveMessage(socket, data, capacity, receipt);
    // The error queue is read first, so a stream of replies cannot hold an error back.
    long n = ReceiveErrorReport(socket.fd, data, capacity, receipt);
    if (n >= 0)
        return n;
    n = ReceiveMessage(socket, data, capacity, receipt);
    // An error the kernel still holds fails one receive, in place of the
    // datagram waiting behind it and of the report on the error queue.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        n = ReceiveErrorReport(socket.fd, data, capacity, receipt);
        if (n < 0)
            n = ReceiveMessage(socket, data, capacity, receipt);
    }
    return n;
}

int OpenRawIcmpSocket() {
    const NetRawRaised raised;
    return ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
}

int CloseSocket(int fd) {
    return ::close(fd);
}

int BindIPv4(int fd, uint32_t address) {
    const sockaddr_in sa = ToSockaddr(address);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
}

int SetReceiveTimeout(int fd, int32_t ms) {
    return SetSocketOptionTimeout(fd, SOL_SOCKET, SO_RCVTIMEO, ms);
}

int SetSendTimeout(int fd, int32_t ms) {
    return SetSocketOptionTimeout(fd, SOL_SOCKET, SO_SNDTIMEO, ms);
}

int SetTimeToLive(int fd, int32_t ttl) {
    return SetSocketOptionInt(fd, IPPROTO_IP, IP_TTL, ttl);
}

int SetIcmpTypeFilter(int fd, uint32_t blockedTypes) {
    // struct icmp_filter is one 32-bit mask, the size of an int.
    static_assert(sizeof(icmp_filter) == sizeof(int));
    return SetSocketOptionInt(fd, SOL_RAW, ICMP_FILTER, static_cast<int>(blockedTypes));
}

int EnableReceiveStamps(int fd) {
    return SetSocketOptionInt(fd, SOL_SOCKET, SO_TIMESTAMPNS, 1);
}

long SendDatagram(int fd, uint32_t address, const uint8_t* data, size_t size) {
    const sockaddr_in sa = ToSockaddr(address);
    return ::sendto(fd, data, size, 0, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
}

long ReceiveDatagramStamped(int fd, uint8_t* data, size_t capacity, uint32_t& from, timespec& arrival) {
    sockaddr_in sa{};
    iovec iov{data, capacity};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))] = {};
    msghdr msg = MessageHeader(sa, iov, control, sizeof control);
    const long n = ::recvmsg(fd, &msg, 0);
    if (n < 0)
        return n;
    from = sa.sin_addr.s_addr;
    arrival = {};
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS)
            std::memcpy(&arrival, CMSG_DATA(c), sizeof arrival);
    return n;
}

int WaitReadable(int fd, int64_t timeoutUs) {
    // An error report waiting on a datagram socket's queue counts as readable.
    pollfd p{fd, POLLIN, 0};
    if (timeoutUs < 0)
        timeoutUs = 0;
    const timespec ts{static_cast<time_t>(timeoutUs / 1'000'000), static_cast<long>(timeoutUs % 1'000'000) * 1000};
    const int r = ::ppoll(&p, 1, &ts, nullptr);
    if (r > 0 && !(p.revents & (POLLIN | POLLERR))) {
        errno = EIO;
        return -1;
    }
    return r;
}
