// The trace's reply reader over hand-made messages: a table of what each one
// means, as a raw socket and as a datagram socket hand them over.
#include "icmp/EchoPacket.h"
#include "icmp/TraceReply.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {
// Identifier and sequence the reader expects in most cases.
constexpr uint16_t kId = 0x1234;
constexpr uint16_t kSeq = 200;

// inet_addr yields the address in network byte order, the order the headers below store it in.
uint32_t Ip(const char* text) {
    return ::inet_addr(text);
}

// Client, first router and target of the chain the end-to-end tests use.
const uint32_t kClient = Ip("10.1.0.1");
const uint32_t kRouter = Ip("10.1.0.2");
const uint32_t kTarget = Ip("10.3.0.2");

// An IPv4 header of `words` 32-bit words for the given protocol and addresses.
std::vector<uint8_t> IpHeader(uint32_t from, uint32_t to, uint8_t protocol = 1, size_t words = 5) {
    // Byte 0 holds version 4 and the length in words, byte 8 a TTL of 64, byte 9 the protocol,
    // bytes 12 and 16 the addresses; the rest stays zero. With 7 words the header is 28 bytes, as
    // when options are present.
    std::vector<uint8_t> h(words * 4, 0);
    h[0] = static_cast<uint8_t>(0x40 | words);
    h[8] = 64;
    h[9] = protocol;
    std::memcpy(&h[12], &from, 4);
    std::memcpy(&h[16], &to, 4);
    return h;
}

// An ICMP message: type, code 0, the identifier and sequence low byte first, then 8 more bytes.
std::vector<uint8_t> Icmp(uint8_t type, uint16_t identifier, uint16_t sequence) {
    // 8 header bytes followed by 8 filler bytes of 0xAA, 16 in all.
    std::vector<uint8_t> m(16, 0xAA);
    m[0] = type;
    m[1] = m[2] = m[3] = 0;
    m[4] = static_cast<uint8_t>(identifier);
    m[5] = static_cast<uint8_t>(identifier >> 8);
    m[6] = static_cast<uint8_t>(sequence);
    m[7] = static_cast<uint8_t>(sequence >> 8);
    return m;
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// How the quoted request inside a time-exceeded message departs from a correct one; the defaults
// describe this trace's request to the target.
struct Quote {
    uint16_t identifier = kId;
    uint16_t sequence = kSeq;
    uint32_t destination = kTarget;
    uint8_t protocol = 1;
    uint8_t quotedType = kIcmpEchoRequest;
    size_t headerWords = 5;
    size_t keep = SIZE_MAX;       // bytes of the quote that arrive
    uint8_t claimedWords = 0;     // a header length field that lies, when not 0
};

// A router's time-exceeded message quoting our request.
std::vector<uint8_t> TimeExceeded(const Quote& q, uint8_t type = kIcmpTimeExceeded, size_t outerWords = 5) {
    // The quote is the request as the router saw it: a client-to-destination IP header, then its
    // ICMP header.
    std::vector<uint8_t> quoted = Join(IpHeader(kClient, q.destination, q.protocol, q.headerWords),
                                       Icmp(q.quotedType, q.identifier, q.sequence));
    if (q.claimedWords)
        quoted[0] = static_cast<uint8_t>(0x40 | q.claimedWords);
    // keep 28 leaves the 20-byte IP header and the first 8 ICMP bytes; 27 cuts off the sequence's
    // last byte and 19 ends inside the IP header.
    quoted.resize(std::min(quoted.size(), q.keep));
    std::vector<uint8_t> icmp(8, 0);
    icmp[0] = type;
    // The outer header runs from the router to the client; outerWords 6 gives it options too.
    return Join(Join(IpHeader(kRouter, kClient, 1, outerWords), icmp), quoted);
}

std::vector<uint8_t> EchoFrom(uint32_t from, uint8_t type, uint16_t identifier, uint16_t sequence,
                              size_t keep = SIZE_MAX) {
    std::vector<uint8_t> d = Join(IpHeader(from, kClient), Icmp(type, identifier, sequence));
    // keep 32 leaves the 20-byte header and 12 ICMP bytes, the shortest reply the table accepts.
    d.resize(std::min(d.size(), keep));
    return d;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(std::min(bytes.size(), keep));
    return bytes;
}

// A raw-socket receipt from the given sender, its other fields left at their defaults.
IcmpReceipt Received(uint32_t from, IcmpSocketKind kind = IcmpSocketKind::Raw) {
    IcmpReceipt r;
    r.kind = kind;
    r.from = from;
    return r;
}

// What a datagram socket's error queue tells of an ICMP error about one of our requests.
IcmpReceipt Reported(uint32_t from, uint8_t type = kIcmpTimeExceeded, uint32_t destination = kTarget) {
    IcmpReceipt r = Received(from, IcmpSocketKind::Datagram);
    r.errorReport = true;
    r.errorType = type;
    r.destination = destination;
    return r;
}
}  // namespace

TEST(TraceReplyTest, WhatEachDatagramMeansToTheWait) {
    // awaited defaults to kSeq, so only the cases across hops name it.
    const struct {
        const char* what;
        std::vector<uint8_t> datagram;
        uint32_t from;
        TraceReply expected;
        uint16_t awaited = kSeq;
    } cases[] = {
        {"time-exceeded quoting this request", TimeExceeded({}), kRouter, TraceReply::Answered},
        {"IP options in both headers", TimeExceeded({.headerWords = 7}, kIcmpTimeExceeded, 6), kRouter,
         TraceReply::Answered},
        {"quote with the first 8 ICMP bytes only", TimeExceeded({.keep = 28}), kRouter, TraceReply::Answered},
        {"quote cut inside the ICMP header", TimeExceeded({.keep = 27}), kRouter, TraceReply::Ignore},
        {"quote cut inside the IP header", TimeExceeded({.keep = 19}), kRouter, TraceReply::Ignore},
        {"quote claiming options it does not hold", TimeExceeded({.claimedWords = 15}), kRouter, TraceReply::Ignore},
        {"quoted header length below 20", TimeExceeded({.claimedWords = 4}), kRouter, TraceReply::Ignore},
        {"quote about another destination", TimeExceeded({.destination = Ip("10.9.9.9")}), kRouter,
         TraceReply::Ignore},
        {"another program's identifier", TimeExceeded({.identifier = 0x4321}), kRouter, TraceReply::Ignore},
        {"an earlier request's sequence", TimeExceeded({.sequence = 199}), kRouter, TraceReply::Ignore},
        // The first router answered after its hop's time-out, while hop 2 waits for its own router.
        {"a late answer of the previous hop", TimeExceeded({.sequence = TraceSequence(1, 3, 0)}), kRouter,
         TraceReply::Ignore, TraceSequence(2, 3, 0)},
        {"the answer of a later hop", TimeExceeded({.sequence = TraceSequence(2, 3, 0)}), kRouter,
         TraceReply::Answered, TraceSequence(2, 3, 0)},
        {"a quoted UDP datagram", TimeExceeded({.protocol = 17}), kRouter, TraceReply::Ignore},
        {"a quoted echo reply", TimeExceeded({.quotedType = kIcmpEchoReply}), kRouter, TraceReply::Ignore},
        {"destination unreachable", TimeExceeded({}, 3), kRouter, TraceReply::Ignore},
        {"parameter problem", TimeExceeded({}, 12), kRouter, TraceReply::Ignore},
        {"echo reply from the target", EchoFrom(kTarget, kIcmpEchoReply, kId, kSeq), kTarget, TraceReply::Reached},
        {"echo reply from a router", EchoFrom(kRouter, kIcmpEchoReply, kId, kSeq), kRouter, TraceReply::Ignore},
        {"target's reply to another identifier", EchoFrom(kTarget, kIcmpEchoReply, 0x4321, kSeq), kTarget,
         TraceReply::Ignore},
        {"target's reply to another sequence", EchoFrom(kTarget, kIcmpEchoReply, kId, 201), kTarget,
         TraceReply::Ignore},
        {"our own request looped back", EchoFrom(kTarget, kIcmpEchoRequest, kId, kSeq), kTarget, TraceReply::Ignore},
        {"reply of header + 12 bytes", EchoFrom(kTarget, kIcmpEchoReply, kId, kSeq, 32), kTarget,
         TraceReply::Reached},
        {"shorter than header + 12", EchoFrom(kTarget, kIcmpEchoReply, kId, kSeq, 31), kTarget, TraceReply::Ignore},
        {"empty", {}, kTarget, TraceReply::Ignore},
    };
    // Each case reads as a raw socket would hand it over, with this trace's target and identifier
    // and the sequence the wait expects.
    for (const auto& c : cases)
        EXPECT_EQ(ReadTraceReply(c.datagram.data(), c.datagram.size(), Received(c.from), kTarget, kId, c.awaited),
                  c.expected)
            << c.what;
}

TEST(TraceReplyTest, WhatADatagramSocketsMessagesMeanToTheWait) {
    // Replies come without their IP header; time-exceeded messages as error
    // reports, whose bytes are the quoted ICMP header of our request.
    const std::vector<uint8_t> request = Icmp(kIcmpEchoRequest, kId, kSeq);
    // The same table for a datagram socket: a reply starts at its ICMP header, so its limit of 12
    // bytes is the raw socket's 32 less 20, and a quote must reach the end of the sequence at byte
    // 8.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        IcmpReceipt receipt;
        TraceReply expected;
        uint16_t awaited = kSeq;
    } cases[] = {
        {"echo reply from the target", Icmp(kIcmpEchoReply, kId, kSeq), Received(kTarget, IcmpSocketKind::Datagram),
         TraceReply::Reached},
        {"echo reply of 12 bytes", Cut(Icmp(kIcmpEchoReply, kId, kSeq), 12),
         Received(kTarget, IcmpSocketKind::Datagram), TraceReply::Reached},
        {"echo reply of 11 bytes", Cut(Icmp(kIcmpEchoReply, kId, kSeq), 11),
         Received(kTarget, IcmpSocketKind::Datagram), TraceReply::Ignore},
        {"echo reply from a router", Icmp(kIcmpEchoReply, kId, kSeq), Received(kRouter, IcmpSocketKind::Datagram),
         TraceReply::Ignore},
        {"target's reply to another sequence", Icmp(kIcmpEchoReply, kId, 201),
         Received(kTarget, IcmpSocketKind::Datagram), TraceReply::Ignore},
        {"time exceeded about this request", request, Reported(kRouter), TraceReply::Answered},
        {"quote of the first 8 bytes only", Cut(request, 8), Reported(kRouter), TraceReply::Answered},
        {"quote cut before the sequence ends", Cut(request, 7), Reported(kRouter), TraceReply::Ignore},
        {"an earlier request's sequence", Icmp(kIcmpEchoRequest, kId, 199), Reported(kRouter), TraceReply::Ignore},
        {"a late answer of the previous hop", Icmp(kIcmpEchoRequest, kId, TraceSequence(1, 3, 2)), Reported(kRouter),
         TraceReply::Ignore, TraceSequence(2, 3, 2)},
        {"another socket's identifier", Icmp(kIcmpEchoRequest, 0x4321, kSeq), Reported(kRouter),
         TraceReply::Ignore},
        {"a request to another destination", request, Reported(kRouter, kIcmpTimeExceeded, Ip("10.9.9.9")),
         TraceReply::Ignore},
        {"destination unreachable", request, Reported(kRouter, 3), TraceReply::Ignore},
        {"a local error naming no sender", request, Reported(0), TraceReply::Ignore},
        {"a quoted echo reply", Icmp(kIcmpEchoReply, kId, kSeq), Reported(kRouter), TraceReply::Ignore},
        {"empty report", {}, Reported(kRouter), TraceReply::Ignore},
    };
    // The receipt comes from each case, since an error report carries its type, sender and
    // destination there.
    for (const auto& c : cases)
        EXPECT_EQ(ReadTraceReply(c.bytes.data(), c.bytes.size(), c.receipt, kTarget, kId, c.awaited), c.expected)
            << c.what;
}

TEST(TraceReplyTest, RequestsOfOneTraceNeverShareANumber) {
    // The first hop reads as it always did; a trace as large as 16 bits can
    // number (255 hops of 257, 16 of 4096) repeats none.
    EXPECT_EQ(TraceSequence(1, 4, 0), 200);
    EXPECT_EQ(TraceSequence(1, 4, 3), 203);
    // 255 × 257 = 65535 and 16 × 4096 = 65536 requests use all, or all but one, of the 16-bit
    // values, so any repeat would show.
    for (const auto& [hops, pings] : {std::pair{30, 4}, std::pair{255, 257}, std::pair{16, 4096}}) {
        // One flag per 16-bit value; ASSERT_FALSE ends the test at the first number used twice.
        std::vector<bool> used(65536, false);
        for (int32_t ttl = 1; ttl <= hops; ++ttl)
            for (int32_t k = 0; k < pings; ++k) {
                const uint16_t sequence = TraceSequence(ttl, pings, k);
                ASSERT_FALSE(used[sequence]) << hops << " x " << pings << ": hop " << ttl << " request " << k;
                used[sequence] = true;
            }
    }
}
