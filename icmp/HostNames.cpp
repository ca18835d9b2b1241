/*
 * Wraps the platform's forward and reverse IPv4 look-ups; a failed forward look-up answers empty
 * text.
 */
#include "icmp/HostNames.h"

#include "platform/Net.h"

std::string ResolveHostAddress(const std::string& host) {
    uint32_t address = 0;
    if (!ResolveIPv4(host, address))
        return {};
    return IPv4ToText(address);
}

std::string ResolveHostName(uint32_t address) {
    return ReverseLookup(address);
}
