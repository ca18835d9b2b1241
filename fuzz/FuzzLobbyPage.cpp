// The lobby readers over arbitrary pages and links.
#include "browser/LobbyPage.h"
#include "platform/KordaxError.h"

#include <cstdint>
#include <string>

// The three plain readers take the whole text and their results are dropped; only a crash or hang
// counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ExtractKeyValue(text);
    CellText(text);
    ClassifyJoinLink(text);
    // A KordaxError from the rid or room reading ends the input quietly; one rid feeds both a room
    // read and a stats read.
    try {
        const std::string rid = ExtractRid(text);
        ReadLobbyRoom(text, rid, JoinLinkKind::Room);
        ReadLobbyRoom(text, rid, JoinLinkKind::Stats);
    } catch (const KordaxError&) {
    }
    return 0;
}
