#include "platform/Net.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <atomic>
#include <cstring>

namespace {
std::atomic<uint64_t> g_optionCalls{0};
}

bool ParseIPv4(const std::string& text, uint32_t& address) {
    in_addr a{};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1)
        return false;
    address = a.s_addr;
    return true;
}

bool ResolveIPv4(const std::string& host, uint32_t& address) {
    if (ParseIPv4(host, address))
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || !result)
        return false;
    address = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(result);
    return true;
}

std::string IPv4ToText(uint32_t address) {
    in_addr a{};
    a.s_addr = address;
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

std::string ReverseLookup(uint32_t address) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    char host[NI_MAXHOST] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0, NI_NAMEREQD) !=
        0)
        return {};
    return host;
}

int SetSocketOptionInt(int fd, int level, int option, int value) {
    ++g_optionCalls;
    return ::setsockopt(fd, level, option, &value, sizeof value);
}

int SetSocketOptionTimeout(int fd, int level, int option, int32_t ms) {
    ++g_optionCalls;
    timeval tv{};
    if (ms > 0) {
        tv.tv_sec = ms / 1000;
        tv.tv_usec = (ms % 1000) * 1000;
    }
    return ::setsockopt(fd, level, option, &tv, sizeof tv);
}

uint64_t SocketOptionCalls() {
    return g_optionCalls;
}
