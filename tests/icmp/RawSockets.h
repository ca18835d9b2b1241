#pragma once

#include "platform/IcmpSocket.h"

#include <ostream>
#include <string>

// Whether this process may open a raw ICMP socket (cap_net_raw or root).
inline bool RawSocketsAllowed() {
    const int fd = OpenRawIcmpSocket();
    if (fd < 0)
        return false;
    CloseSocket(fd);
    return true;
}

// Whether this process gets an ICMP socket of either kind.
inline bool IcmpSocketsAllowed() {
    return ProbeIcmpSocket() == 0;
}

inline const char* KindName(IcmpSocketKind kind) {
    return kind == IcmpSocketKind::Datagram ? "Datagram" : "Raw";
}

// How GoogleTest names the kind in a parameterised case.
inline void PrintTo(IcmpSocketKind kind, std::ostream* out) {
    *out << KindName(kind);
}

#define SKIP_WITHOUT_RAW_SOCKETS() \
    if (!RawSocketsAllowed())      \
    GTEST_SKIP() << "needs cap_net_raw (or root) to open a raw ICMP socket"

#define SKIP_WITHOUT_ICMP_SOCKETS() \
    if (!IcmpSocketsAllowed())      \
    GTEST_SKIP() << "needs an ICMP socket: datagram sockets for one of its groups (net.ipv4.ping_group_range) or cap_net_raw"
