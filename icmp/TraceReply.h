#pragma once

#include "platform/IcmpSocket.h"

#include <cstddef>
#include <cstdint>

// How a route trace reads a received message: a pure function over bytes,
// with no socket, so it can be tested and fuzzed alone.

constexpr uint8_t kIcmpTimeExceeded = 11;

// The sequence number of the first request of a trace.
constexpr int32_t kTraceFirstSequence = 200;

// The sequence number of request k (from 0) of the hop with time-to-live
// ttl, every hop being sent `pings` requests: 200, 201, ... on the first hop,
// running on through the later hops. A number thus names the hop as well as
// the request, so a late answer of an earlier hop never passes for an answer
// of the hop under way. The numbers wrap at 65536: two requests of a trace
// share one only when 65536 requests lie between them, which takes a trace
// of more than 65536 requests (MaxHops x Pings; the command line allows up
// to 255 x 65536) and an answer that many requests late.
constexpr uint16_t TraceSequence(int32_t ttl, int32_t pings, int32_t k) {
    // Unsigned, so huge settings wrap instead of overflowing; the low 16 bits are the same.
    return static_cast<uint16_t>(static_cast<uint32_t>(kTraceFirstSequence) +
                                 (static_cast<uint32_t>(ttl) - 1u) * static_cast<uint32_t>(pings) +
                                 static_cast<uint32_t>(k));
}

enum class TraceReply {
    Ignore,    // not an answer to the request: keep waiting
    Answered,  // a router's time-exceeded quoting the request: the sender is the hop
    Reached,   // the target's echo reply to the request
};

// Judges a message while waiting for the echo request (identifier,
// sequence) sent to `target` (addresses in network byte order; identifier
// and sequence as stored in the request, low byte first). A trace numbers
// its requests with TraceSequence, so matching the sequence matches the hop.
//
// A time-exceeded message answers the request when its quoted IP header is
// an ICMP datagram to the target and the quoted ICMP header is an echo
// request with this identifier and sequence. An echo reply answers it when
// it comes from the target and carries the same pair. Everything else is
// ignored: short messages, quotes too short to hold the headers they claim
// (the bytes beyond the message belong to no one), other ICMP types, and
// messages about the target that belong to another request. A raw socket on
// Linux sees every ICMP message reaching the host, so another program's
// trace to the same server, or a late answer to one of our earlier requests,
// would otherwise count this request as lost while its own answer is on the
// way, or name a router of an earlier hop as this one.
//
// A datagram socket hands over the time-exceeded message as an error report:
// the bytes are then the quoted ICMP header, the report names the router and
// the destination of the quoted request.
TraceReply ReadTraceReply(const uint8_t* data, size_t size, const IcmpReceipt& receipt, uint32_t target,
                          uint16_t identifier, uint16_t sequence);
