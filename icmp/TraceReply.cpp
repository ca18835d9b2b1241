/*
 * Matches a received ICMP message against the echo request a trace is waiting for. Error reports
 * from a datagram socket go to ReadErrorReport, which checks the receipt and the quoted ICMP
 * header. Other messages first skip any raw-socket IP header, then count either as an echo reply
 * from the target or as a time-exceeded message quoting the request. Each length check comes
 * before the bytes it guards are read.
 */
#include "icmp/TraceReply.h"

#include "icmp/EchoPacket.h"

#include <cstring>

namespace {
constexpr uint8_t kProtocolIcmp = 1;
constexpr size_t kMinIpHeader = 20;

uint16_t GetLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetAddress(const uint8_t* p) {
    uint32_t a = 0;
    std::memcpy(&a, p, sizeof a);  // network byte order, as the caller's addresses
    return a;
}

bool CarriesRequest(const uint8_t* icmp, uint16_t identifier, uint16_t sequence) {
    // Offsets 4 and 6 of an echo header hold the identifier and sequence, read low byte first as
    // the caller passes them.
    return GetLE16(icmp + 4) == identifier && GetLE16(icmp + 6) == sequence;
}

// The quoted ICMP header of an error report: it holds at least the 8 bytes up to the sequence.
TraceReply ReadErrorReport(const uint8_t* quoted, size_t size, const IcmpReceipt& receipt, uint32_t target,
                           uint16_t identifier, uint16_t sequence) {
    if (receipt.errorType != kIcmpTimeExceeded || receipt.destination != target || receipt.from == 0 || size < 8)
        return TraceReply::Ignore;
    if (quoted[0] != kIcmpEchoRequest || !CarriesRequest(quoted, identifier, sequence))
        return TraceReply::Ignore;
    return TraceReply::Answered;
}
}  // namespace

TraceReply ReadTraceReply(const uint8_t* data, size_t size, const IcmpReceipt& receipt, uint32_t target,
                          uint16_t identifier, uint16_t sequence) {
    if (receipt.errorReport)
        return ReadErrorReport(data, size, receipt, target, identifier, sequence);
    if (size < 1)
        return TraceReply::Ignore;
    // A raw socket's bytes begin with the IP header, whose low nibble counts 4-byte words: 0x45
    // gives 20, so the ICMP header starts at byte 20; other sockets start at the ICMP header.
    const size_t h = receipt.kind == IcmpSocketKind::Raw ? static_cast<size_t>(data[0] & 0x0F) * 4 : 0;
    if (size < h + 12)
        return TraceReply::Ignore;
    const uint8_t* icmp = data + h;

    if (icmp[0] == kIcmpEchoReply) {
        if (receipt.from != target || !CarriesRequest(icmp, identifier, sequence))
            return TraceReply::Ignore;
        return TraceReply::Reached;
    }
    if (icmp[0] != kIcmpTimeExceeded)
        return TraceReply::Ignore;

    // The quoted datagram follows the 8-byte ICMP header: its IP header, then
    // at least the first 8 bytes of its ICMP message.
    const size_t quote = h + 8;
    if (size < quote + kMinIpHeader)
        return TraceReply::Ignore;
    const uint8_t* quotedIp = data + quote;
    const size_t quotedHeader = static_cast<size_t>(quotedIp[0] & 0x0F) * 4;
    if (quotedHeader < kMinIpHeader || size < quote + quotedHeader + 8)
        return TraceReply::Ignore;
    // Byte 9 of the quoted IP header is its protocol and bytes 16 to 19 its destination, compared
    // as stored, with no byte-order change.
    if (GetAddress(quotedIp + 16) != target || quotedIp[9] != kProtocolIcmp)
        return TraceReply::Ignore;
    const uint8_t* quotedIcmp = quotedIp + quotedHeader;
    if (quotedIcmp[0] != kIcmpEchoRequest || !CarriesRequest(quotedIcmp, identifier, sequence))
        return TraceReply::Ignore;
    return TraceReply::Answered;
}
