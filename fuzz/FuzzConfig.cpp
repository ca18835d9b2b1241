// The settings loader over arbitrary file content, and a write/read round trip
// of whatever it accepted.
#include "config/IConfig.h"
#include "platform/KordaxError.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto entries = IConfig::Parse(text);
        // Names and values free of the reader's own markers must come back unchanged.
        for (const auto& [name, value] : entries)
            if (name.find_first_of("\"<>") != std::string::npos || value.find("<\\CONFIG") != std::string::npos)
                return 0;
        if (IConfig::Parse(IConfig::Serialize(entries)) != entries)
            std::abort();
    } catch (const KordaxError&) {
    }
    return 0;
}
