// The readers behind the update's trust over arbitrary text: a signature's
// trusted comment and the state kept of each update site. Whatever the
// comment reader accepts must come back the same from the comment the
// convention writes, and whatever the state reader keeps must read back the
// same once written.
#include "platform/KordaxError.h"
#include "update/KeptRelease.h"
#include "update/TrustedComment.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    try {
        const TrustedComment comment = ReadTrustedComment(text);
        // A field's value never holds the tab that ends it.
        if (comment.timestamp) {
            const TrustedComment again =
                ReadTrustedComment(ReleaseTrustedComment(*comment.timestamp, comment.file, comment.release));
            if (again.timestamp != comment.timestamp || again.file != comment.file || again.release != comment.release)
                std::abort();
        }
    } catch (const KordaxError&) {
    }

    const auto sites = ReadUpdateState(text);
    const auto again = ReadUpdateState(WriteUpdateState(sites));
    if (again.size() != sites.size())
        std::abort();
    for (const auto& [site, kept] : sites) {
        const auto it = again.find(site);
        if (it == again.end() || it->second.version != kept.version || it->second.signatureTime != kept.signatureTime)
            std::abort();
    }
    return 0;
}
