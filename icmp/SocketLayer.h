#pragma once

#include <cstdint>
#include <string>

// POSIX sockets need no start-up or clean-up: both succeed without doing
// anything, so callers keep one shape on every platform.
void StartUpSockets(int major, int minor);
void CleanUpSockets();

// Dotted text of the first IPv4 address the name resolves to (a dotted
// address resolves to itself), or the empty text.
std::string ResolveHostAddress(const std::string& host);

// The host name registered for an IPv4 address (network byte order), or the empty text.
std::string ResolveHostName(uint32_t address);
