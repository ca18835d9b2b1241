// The reply reader and the wait's verdict over any bytes the raw socket could
// hand us, and the request builder for any payload size the input names.
#include "icmp/EchoPacket.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IcmpDatagram d;
    if (ReadIcmpDatagram(data, size, d)) {
        // The reader never claims more than the datagram holds.
        if (d.headerLength + 12 > size || d.headerLength > 60)
            std::abort();
    }
    const uint32_t target = 0x0100007F;
    const DatagramVerdict verdict = JudgeDatagram(data, size, target, target, d.identifier, d.sequence);
    if (verdict != DatagramVerdict::Ignore && size < 12)
        std::abort();
    JudgeDatagram(data, size, 0x0200007F, target, 1, 1);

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
