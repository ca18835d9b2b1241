/*
 * Builds and reads echo messages as plain bytes. BuildEchoRequest lays out a request once, and
 * StampEchoRequest rewrites its sequence, stamp and checksum before each send. ReadIcmpDatagram
 * and JudgeDatagram take received bytes apart. Every multi-byte field goes through the
 * low-byte-first helpers both ways, so a stamp written by PutLE32 reads back unchanged through
 * GetLE32.
 */
#include "icmp/EchoPacket.h"

#include <algorithm>

namespace {
void PutLE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLE32(uint8_t* p, uint32_t v) {
    PutLE16(p, static_cast<uint16_t>(v));
    PutLE16(p + 2, static_cast<uint16_t>(v >> 16));
}

uint16_t GetLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetLE32(const uint8_t* p) {
    return GetLE16(p) | (static_cast<uint32_t>(GetLE16(p + 2)) << 16);
}
}  // namespace

size_t EchoRequestLength(int32_t packetSize) {
    // The sum is taken in 64 bits so a size near INT32_MAX cannot overflow. A size of 56 gives 64
    // bytes, and 0 or a negative size gives 12.
    return static_cast<size_t>(std::max<int64_t>(int64_t{packetSize} + 8, 12));
}

void BuildEchoRequest(std::vector<uint8_t>& buffer, int32_t packetSize, uint16_t identifier) {
    buffer.assign(EchoRequestLength(packetSize), 0xAA);
    buffer[0] = kIcmpEchoRequest;
    buffer[1] = 0;
    PutLE16(&buffer[2], 0);
    PutLE16(&buffer[4], identifier);
    PutLE16(&buffer[6], 0);
    PutLE32(&buffer[8], 0);
}

void StampEchoRequest(std::vector<uint8_t>& buffer, uint16_t sequence, uint32_t stamp) {
    // The checksum field lies inside the summed bytes, so it is zeroed first; otherwise the
    // previous request's checksum would enter the new one.
    PutLE16(&buffer[2], 0);
    PutLE16(&buffer[6], sequence);
    PutLE32(&buffer[8], stamp);
    PutLE16(&buffer[2], InternetChecksum(buffer.data(), buffer.size()));
}

uint16_t InternetChecksum(const uint8_t* data, size_t size) {
    // 64 bits so no message size can overflow the sum; for any real message
    // the sum fits 32 bits and the loop is the usual two-step fold.
    uint64_t sum = 0;
    size_t i = 0;
    for (; i + 1 < size; i += 2)
        sum += GetLE16(data + i);
    // An odd last byte is added as a low byte, matching the low-byte-first words.
    if (i < size)
        sum += data[i];
    // Folding 0x2FFFF gives 0x2 + 0xFFFF = 0x10001, then 0x1 + 0x1 = 0x0002, complemented to
    // 0xFFFD.
    while (sum >> 16)
        sum = (sum >> 16) + (sum & 0xFFFF);
    return static_cast<uint16_t>(~sum);
}

bool ReadIcmpDatagram(const uint8_t* data, size_t size, IcmpSocketKind kind, IcmpDatagram& out) {
    if (size < 1)
        return false;
    // From a raw socket the header length is the low nibble times 4: a first byte of 0x45 gives
    // 20.
    const size_t h = kind == IcmpSocketKind::Raw ? static_cast<size_t>(data[0] & 0x0F) * 4 : 0;
    if (size < h + 12)
        return false;
    const uint8_t* icmp = data + h;
    out.headerLength = h;
    out.type = icmp[0];
    out.code = icmp[1];
    out.identifier = GetLE16(icmp + 4);
    out.sequence = GetLE16(icmp + 6);
    out.stamp = GetLE32(icmp + 8);
    return true;
}

DatagramVerdict JudgeDatagram(const uint8_t* data, size_t size, const IcmpReceipt& receipt, uint32_t target,
                              uint16_t identifier, uint16_t sequence) {
    // Senders other than the target are dropped first, so their error reports never end the wait;
    // the target's end it even when their bytes cannot be read.
    if (receipt.from != target)
        return DatagramVerdict::Ignore;
    if (receipt.errorReport)
        return DatagramVerdict::EndsWait;
    IcmpDatagram d;
    if (!ReadIcmpDatagram(data, size, receipt.kind, d))
        return DatagramVerdict::Ignore;
    if (d.type == kIcmpEchoRequest)
        return DatagramVerdict::Ignore;
    if (d.type == kIcmpEchoReply)
        return d.identifier == identifier && d.sequence == sequence ? DatagramVerdict::MatchingReply
                                                                    : DatagramVerdict::Ignore;
    return DatagramVerdict::EndsWait;
}

uint32_t EchoStamp(MonoTime sent) {
    // 100 ns units kept to 32 bits wrap about every 429 seconds.
    return static_cast<uint32_t>(sent.time_since_epoch() / std::chrono::nanoseconds(100));
}
