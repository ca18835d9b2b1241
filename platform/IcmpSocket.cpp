#include "platform/IcmpSocket.h"

#include "platform/Net.h"

#include <cerrno>
#include <cstring>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
sockaddr_in ToSockaddr(uint32_t address) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    return sa;
}

long Receive(int fd, uint8_t* data, size_t capacity, uint32_t& from, int flags) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    const long n = ::recvfrom(fd, data, capacity, flags, reinterpret_cast<sockaddr*>(&sa), &len);
    if (n >= 0)
        from = sa.sin_addr.s_addr;
    return n;
}
}  // namespace

int OpenIcmpSocket() {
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

long ReceiveDatagram(int fd, uint8_t* data, size_t capacity, uint32_t& from) {
    return Receive(fd, data, capacity, from, 0);
}

long ReceiveDatagramNow(int fd, uint8_t* data, size_t capacity, uint32_t& from) {
    return Receive(fd, data, capacity, from, MSG_DONTWAIT);
}

long ReceiveDatagramStamped(int fd, uint8_t* data, size_t capacity, uint32_t& from, timespec& arrival) {
    sockaddr_in sa{};
    iovec iov{data, capacity};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))] = {};
    msghdr msg{};
    msg.msg_name = &sa;
    msg.msg_namelen = sizeof sa;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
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
    pollfd p{fd, POLLIN, 0};
    if (timeoutUs < 0)
        timeoutUs = 0;
    const timespec ts{static_cast<time_t>(timeoutUs / 1'000'000), static_cast<long>(timeoutUs % 1'000'000) * 1000};
    const int r = ::ppoll(&p, 1, &ts, nullptr);
    if (r > 0 && !(p.revents & POLLIN)) {
        errno = EIO;
        return -1;
    }
    return r;
}
