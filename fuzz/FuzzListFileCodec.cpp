// The list file codec over arbitrary text: decoding never fails hard, and
// what it read is written and read back as the same records wherever that can
// hold.
#include "serverlists/ListFileCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
using ListFileCodec::ListFile;

// A "<" in a name or a value can make a tag once written, and then the text
// reads back otherwise: that is the format. Without one nothing can.
bool WritesBackAsRead(const ListFile& file) {
    auto plain = [](std::string_view text) { return text.find('<') == std::string_view::npos; };
    for (const auto& list : file.lists) {
        if (!plain(list.name))
            return false;
        for (const auto& server : list.servers) {
            if (!plain(server.name))
                return false;
            for (const std::string_view value : server.values)
                if (!plain(value))
                    return false;
        }
    }
    return true;
}

// The same lists, names and value texts; a value the first text lacked was
// written empty.
bool SameRecords(const ListFile& a, const ListFile& b) {
    if (a.lists.size() != b.lists.size())
        return false;
    for (size_t l = 0; l < a.lists.size(); ++l) {
        const auto& x = a.lists[l];
        const auto& y = b.lists[l];
        if (x.name != y.name || x.servers.size() != y.servers.size())
            return false;
        for (size_t s = 0; s < x.servers.size(); ++s)
            if (x.servers[s].name != y.servers[s].name || x.servers[s].values != y.servers[s].values)
                return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ListFile file = ListFileCodec::Decode(text);
    // A reading that broke off has nothing after the failure; a whole one has
    // no half-read element.
    for (const auto& list : file.lists)
        for (const auto& server : list.servers)
            if (file.error.empty() && (!server.named || !server.complete))
                std::abort();
    if (!file.error.empty() || !WritesBackAsRead(file))
        return 0;
    const std::string written = ListFileCodec::Encode(file.lists);
    const ListFile again = ListFileCodec::Decode(written);
    if (!again.error.empty() || !SameRecords(file, again) || ListFileCodec::Encode(again.lists) != written)
        std::abort();
    return 0;
}
