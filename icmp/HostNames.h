#pragma once

#include <cstdint>
#include <string>

// Names of hosts, both ways, for the trace and the commands that take a host.

// Dotted text of the first IPv4 address the name resolves to (a dotted
// address resolves to itself), or the empty text.
std::string ResolveHostAddress(const std::string& host);

// The host name registered for an IPv4 address (network byte order), or the empty text.
std::string ResolveHostName(uint32_t address);
