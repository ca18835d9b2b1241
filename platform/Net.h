#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// IPv4 addresses here are in network byte order (as in sockaddr_in.sin_addr),
// so the four bytes in memory are the dotted parts in order.

// Resolves a host name or dotted address to its first IPv4 address.
bool ResolveIPv4(const std::string& host, uint32_t& address);

// The same look-up, given up when stop is raised (looked at every 20 ms) or
// once timeoutMs have passed: a name server that never answers holds its
// caller no longer than that. A look-up given up is finished by the system
// in the background and forgotten.
enum class Lookup { Found, NotFound, Stopped, TimedOut };
Lookup ResolveIPv4Within(const std::string& host, uint32_t& address, const std::atomic<bool>& stop, int timeoutMs);

// Converts a dotted address text without any name look-up.
bool ParseIPv4(const std::string& text, uint32_t& address);

// Dotted-decimal text of an address.
std::string IPv4ToText(uint32_t address);

// The host name registered for an address, or the empty text.
std::string ReverseLookup(uint32_t address);

// setsockopt with an int or a millisecond time-out value. Every call is
// counted, so tests can see that cached options are set only when they change.
int SetSocketOptionInt(int fd, int level, int option, int value);
int SetSocketOptionTimeout(int fd, int level, int option, int32_t ms);
uint64_t SocketOptionCalls();
