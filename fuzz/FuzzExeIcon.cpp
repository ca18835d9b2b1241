// The executable-icon reader over arbitrary bytes (a launch entry may name any
// file): it never reads past the end, and what it answers is a whole .ico
// file: header, at most 64 entries, and each entry's image right after the
// one before, ending exactly at the file's end.
#include "config/ExeIcon.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
uint32_t U16(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8;
}

uint32_t U32(const std::string& s, size_t at) {
    return U16(s, at) | U16(s, at + 2) << 16;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string ico = ExeIconFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (ico.empty())
        return 0;
    if (ico.size() < 6 || U16(ico, 0) != 0 || U16(ico, 2) != 1)
        std::abort();
    const uint32_t count = U16(ico, 4);
    if (count == 0 || count > 64 || ico.size() < 6 + 16 * size_t(count))
        std::abort();
    uint64_t next = 6 + 16 * uint64_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * size_t(i);
        const uint32_t bytes = U32(ico, entry + 8);
        // Every image holds data, and no image is longer than the input it came from.
        if (bytes == 0 || bytes > size || U32(ico, entry + 12) != next)
            std::abort();
        next += bytes;
    }
    if (next != ico.size())
        std::abort();
    return 0;
}
