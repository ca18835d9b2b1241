#pragma once

#include "platform/Clock.h"

#include "platform/IcmpSocket.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The echo request as it is sent and a received datagram as it is read:
// pure functions over bytes, with no socket, so they can be tested and fuzzed
// on their own. Multi-byte fields are stored low byte first.

constexpr uint8_t kIcmpEchoReply = 0;
constexpr uint8_t kIcmpEchoRequest = 8;

// The largest payload an IPv4 datagram can carry after its 20-byte header
// and the 8-byte ICMP header.
constexpr int32_t kMaxEchoPayload = 65507;

// Length of the ICMP message for a payload size: payload + 8, but at least
// 12 so the 4-byte counter stamp always fits.
size_t EchoRequestLength(int32_t packetSize);

// Lays out a fresh request: type 8, code 0, checksum 0, the identifier,
// sequence 0, stamp 0, then 0xAA fill up to EchoRequestLength bytes.
void BuildEchoRequest(std::vector<uint8_t>& buffer, int32_t packetSize, uint16_t identifier);

// The stamp a request sent at `sent` carries: the clock in 100 ns steps, low 32 bits.
uint32_t EchoStamp(MonoTime sent);

// Rewrites what changes per request: sequence number, stamp at offset 8, and
// the checksum over the whole message.
void StampEchoRequest(std::vector<uint8_t>& buffer, uint16_t sequence, uint32_t stamp);

// RFC 1071 checksum: 16-bit words read low byte first (an odd last byte as
// its own value), folded and complemented; store it low byte first.
uint16_t InternetChecksum(const uint8_t* data, size_t size);

// The ICMP fields of a received message: an IPv4 datagram with its header
// from a raw socket, the ICMP message alone from a datagram socket.
struct IcmpDatagram {
    size_t headerLength = 0;  // H: (first byte & 0x0F) * 4 from a raw socket, else 0
    uint8_t type = 0;
    uint8_t code = 0;
    uint16_t identifier = 0;
    uint16_t sequence = 0;
    uint32_t stamp = 0;  // offset H + 8: our counter stamp when it is our echo
};

// False when the message is shorter than H + 12 bytes: too short to judge.
bool ReadIcmpDatagram(const uint8_t* data, size_t size, IcmpSocketKind kind, IcmpDatagram& out);

// What a datagram means to the wait for one echo request.
enum class DatagramVerdict {
    Ignore,         // not an answer: keep waiting
    EndsWait,       // an ICMP message from the target: the wait ends with its arrival time
    MatchingReply,  // the echo reply to this request: the wait ends, then the short pause
};

// Judges a message received while waiting for the request (identifier,
// sequence) sent to `target`. A raw socket on Linux gets every ICMP message
// reaching the host, so besides short datagrams and other senders, echo
// requests (our own request looped back on loopback, or the target pinging
// us) and echo replies that answer something else (another program's ping, a
// late reply to an earlier request) are ignored too: taking them as the
// answer would report a time that belongs to another packet. Any other ICMP
// message from the target ends the wait; on a datagram socket those come as
// error reports, and one that the target sent ends the wait the same way.
DatagramVerdict JudgeDatagram(const uint8_t* data, size_t size, const IcmpReceipt& receipt, uint32_t target,
                              uint16_t identifier, uint16_t sequence);
