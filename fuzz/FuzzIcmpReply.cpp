// The reply reader and the wait's verdict over any bytes a raw or a datagram
// socket could hand us, and the request builder for any payload size the
// input names.
#include "icmp/EchoPacket.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {
IcmpReceipt Receipt(IcmpSocketKind kind, uint32_t from, bool errorReport = false) {
    IcmpReceipt r;
    r.kind = kind;
    r.from = from;
    r.errorReport = errorReport;
    r.destination = from;
    return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t target = 0x0100007F;
    for (const IcmpSocketKind kind : {IcmpSocketKind::Raw, IcmpSocketKind::Datagram}) {
        IcmpDatagram d;
        if (ReadIcmpDatagram(data, size, kind, d)) {
            // The reader never claims more than the message holds.
            if (d.headerLength + 12 > size || d.headerLength > 60)
                std::abort();
            if (kind == IcmpSocketKind::Datagram && d.headerLength != 0)
                std::abort();
        }
        const DatagramVerdict verdict =
            JudgeDatagram(data, size, Receipt(kind, target), target, d.identifier, d.sequence);
        if (verdict != DatagramVerdict::Ignore && size < 12)
            std::abort();
        // Nothing from another sender ends the wait, not even an error report.
        if (JudgeDatagram(data, size, Receipt(kind, 0x0200007F, kind == IcmpSocketKind::Datagram), target, 1, 1) !=
            DatagramVerdict::Ignore)
            std::abort();
    }
    // An error the target reported ends the wait whatever the quote holds.
    if (JudgeDatagram(data, size, Receipt(IcmpSocketKind::Datagram, target, true), target, 1, 1) !=
        DatagramVerdict::EndsWait)
        std::abort();

    // A request built and stamped from the input's first bytes always carries a valid checksum.
    if (size >= 2) {
        const int32_t payload = (data[0] | (data[1] << 8)) % 2048 - 8;
        std::vector<uint8_t> packet;
        BuildEchoRequest(packet, payload, static_cast<uint16_t>(size));
        StampEchoRequest(packet, static_cast<uint16_t>(size * 7), static_cast<uint32_t>(size * 2654435761u));
        if (packet.size() < 12 || InternetChecksum(packet.data(), packet.size()) != 0)
            std::abort();
    }
    return 0;
}
