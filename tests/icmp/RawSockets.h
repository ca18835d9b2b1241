#pragma once

#include "platform/IcmpSocket.h"

// Whether this process may open a raw ICMP socket (cap_net_raw or root).
inline bool RawSocketsAllowed() {
    const int fd = OpenIcmpSocket();
    if (fd < 0)
        return false;
    CloseSocket(fd);
    return true;
}

#define SKIP_WITHOUT_RAW_SOCKETS() \
    if (!RawSocketsAllowed())      \
    GTEST_SKIP() << "needs cap_net_raw (or root) to open a raw ICMP socket"
