// The route trace's reply reader over any bytes the raw socket could hand it.
// The seeds answer request 200 of identifier 0x1234 to 10.3.0.2.
#include "icmp/TraceReply.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint16_t kIdentifier = 0x1234;
constexpr uint16_t kSequence = 200;

uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t address = 0;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t target = Address(10, 3, 0, 2);
    const uint32_t router = Address(10, 1, 0, 2);
    const size_t h = size > 0 ? static_cast<size_t>(data[0] & 0x0F) * 4 : 0;

    const TraceReply fromTarget = ReadTraceReply(data, size, target, target, kIdentifier, kSequence);
    const TraceReply fromRouter = ReadTraceReply(data, size, router, target, kIdentifier, kSequence);
    // Only the target's own echo reply reaches it.
    if (fromRouter == TraceReply::Reached)
        std::abort();
    if (fromTarget == TraceReply::Reached && data[h] != 0)
        std::abort();
    // A time-exceeded answer needs the whole quote inside the datagram.
    if (fromRouter == TraceReply::Answered) {
        if (data[h] != 11 || size < h + 8 + 20)
            std::abort();
        const size_t quoted = static_cast<size_t>(data[h + 8] & 0x0F) * 4;
        if (quoted < 20 || size < h + 8 + quoted + 8)
            std::abort();
    }
    // A datagram answers one request at most: not also the neighbouring identifier or sequence.
    if (fromRouter == TraceReply::Answered &&
        ReadTraceReply(data, size, router, target, kIdentifier ^ 1, kSequence) != TraceReply::Ignore)
        std::abort();
    if (fromTarget == TraceReply::Reached &&
        ReadTraceReply(data, size, target, target, kIdentifier, kSequence + 1) != TraceReply::Ignore)
        std::abort();
    return 0;
}
