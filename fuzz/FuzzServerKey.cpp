// The server key decoder and the entry's key operation over arbitrary text, and
// the encode/decode round trip of the same bytes taken as an address.
#include "serverlists/ServerKey.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string address = DecodeServerKey(text);
    const size_t end = text.find("&CK=");
    if (end == std::string::npos ? address != "NK=&CK=" : address.size() != (end > 3 ? end - 3 : 0))
        std::abort();

    std::string vexaIP = "NK=old&CK=", ip = "old", port = "old";
    ApplyServerKey(text, vexaIP, ip, port);
    const bool isKey = text.find("NK=") != std::string::npos && text.find("CK=") != std::string::npos;
    if (vexaIP != (isKey ? text : std::string()))
        std::abort();

    // Any address whose own payload cannot hold the terminator comes back whole.
    const std::string key = EncodeServerKey(text);
    if (key.size() != text.size() + 7)
        std::abort();
    if (key.find("&CK=") == key.size() - 4 && DecodeServerKey(key) != text)
        std::abort();
    return 0;
}
