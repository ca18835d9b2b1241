// The route trace's reply reader over any bytes a raw socket could hand it,
// and over the same bytes as a datagram socket's message or error report.
// The seeds answer request 200 of identifier 0x1234 to 10.3.0.2.
#include "icmp/TraceReply.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {
constexpr uint16_t kIdentifier = 0x1234;
constexpr uint16_t kSequence = 200;

uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t address = 0;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}

IcmpReceipt Receipt(IcmpSocketKind kind, uint32_t from) {
    IcmpReceipt r;
    r.kind = kind;
    r.from = from;
    return r;
}

IcmpReceipt Report(uint32_t from, uint8_t type, uint32_t destination) {
    IcmpReceipt r = Receipt(IcmpSocketKind::Datagram, from);
    r.errorReport = true;
    r.errorType = type;
    r.destination = destination;
    return r;
}

bool CarriesSequence(const uint8_t* icmp, uint16_t sequence) {
    return (icmp[6] | (icmp[7] << 8)) == sequence;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t target = Address(10, 3, 0, 2);
    const uint32_t router = Address(10, 1, 0, 2);

    for (const IcmpSocketKind kind : {IcmpSocketKind::Raw, IcmpSocketKind::Datagram}) {
        const size_t h = kind == IcmpSocketKind::Raw && size > 0 ? static_cast<size_t>(data[0] & 0x0F) * 4 : 0;
        const TraceReply fromTarget = ReadTraceReply(data, size, Receipt(kind, target), target, kIdentifier, kSequence);
        const TraceReply fromRouter = ReadTraceReply(data, size, Receipt(kind, router), target, kIdentifier, kSequence);
        // Only the target's own echo reply reaches it.
        if (fromRouter == TraceReply::Reached)
            std::abort();
        if (fromTarget == TraceReply::Reached && data[h] != 0)
            std::abort();
        // A time-exceeded answer needs the whole quote inside the message.
        if (fromRouter == TraceReply::Answered) {
            if (data[h] != 11 || size < h + 8 + 20)
                std::abort();
            const size_t quoted = static_cast<size_t>(data[h + 8] & 0x0F) * 4;
            if (quoted < 20 || size < h + 8 + quoted + 8)
                std::abort();
        }
        // A message answers one request at most: not also the neighbouring identifier or sequence.
        if (fromRouter == TraceReply::Answered &&
            ReadTraceReply(data, size, Receipt(kind, router), target, kIdentifier ^ 1, kSequence) != TraceReply::Ignore)
            std::abort();
        if (fromTarget == TraceReply::Reached &&
            ReadTraceReply(data, size, Receipt(kind, target), target, kIdentifier, kSequence + 1) != TraceReply::Ignore)
            std::abort();
    }

    // The same bytes as the quoted request of an error report: only a
    // router's time-exceeded about a request to the target, of this
    // sequence, answers; and never the target's reach.
    const TraceReply reported = ReadTraceReply(data, size, Report(router, 11, target), target, kIdentifier, kSequence);
    if (reported == TraceReply::Reached)
        std::abort();
    if (reported == TraceReply::Answered && (size < 8 || data[0] != 8 || !CarriesSequence(data, kSequence)))
        std::abort();
    for (const IcmpReceipt& other : {Report(router, 3, target), Report(router, 11, router), Report(0, 11, target)})
        if (ReadTraceReply(data, size, other, target, kIdentifier, kSequence) != TraceReply::Ignore)
            std::abort();
    return 0;
}
