#pragma once

#include <cstddef>
#include <cstdint>
#include <time.h>

// The raw IPv4 ICMP socket and its datagram calls. Addresses are in network
// byte order (see Net.h). Every call answers like the system call it wraps:
// -1 with errno set on failure, so callers can quote the code.

// socket(AF_INET, SOCK_RAW, IPPROTO_ICMP); needs cap_net_raw.
int OpenIcmpSocket();
int CloseSocket(int fd);

// Sends from this local address from now on (it must belong to the host).
int BindIPv4(int fd, uint32_t address);

// The socket's time-outs and the IP time-to-live, through the counted setsockopt.
int SetReceiveTimeout(int fd, int32_t ms);
int SetSendTimeout(int fd, int32_t ms);
int SetTimeToLive(int fd, int32_t ttl);

// Lets the kernel drop the ICMP types whose bit is set in blockedTypes before
// they reach the socket (types 0 to 31).
int SetIcmpTypeFilter(int fd, uint32_t blockedTypes);

// Asks the kernel to stamp every received datagram with its arrival time.
int EnableReceiveStamps(int fd);

// One datagram to address (port 0).
long SendDatagram(int fd, uint32_t address, const uint8_t* data, size_t size);

// One datagram (an IPv4 datagram with its header), waiting as long as the
// socket's receive time-out allows.
long ReceiveDatagram(int fd, uint8_t* data, size_t capacity, uint32_t& from);

// One datagram if one is waiting, else -1 with errno EAGAIN.
long ReceiveDatagramNow(int fd, uint8_t* data, size_t capacity, uint32_t& from);

// As ReceiveDatagram, also giving the kernel's arrival stamp (CLOCK_REALTIME;
// zero when the socket has no stamps enabled).
long ReceiveDatagramStamped(int fd, uint8_t* data, size_t capacity, uint32_t& from, timespec& arrival);

// Waits until a datagram can be read: 1 ready, 0 time-out, -1 error.
// Microsecond resolution, for pacing below a millisecond.
int WaitReadable(int fd, int64_t timeoutUs);
