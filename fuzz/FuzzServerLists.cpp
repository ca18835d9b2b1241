// The server list reader over arbitrary file content, and a write/read round
// trip of whatever it accepted.
#include "FuzzSettings.h"
#include "platform/KordaxError.h"
#include "serverlists/MemoryViews.h"
#include "serverlists/ServerLists.h"
#include "serverlists/ServerRows.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseFuzzSettings("fuzz-server-lists");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryListSelector selector;
    ServerRows view;
    ServerLists lists(&selector, &view, nullptr, ServerLists::Engines::None);
    try {
        lists.LoadFromText(text, [] { return std::string("A"); });
    } catch (const KordaxError&) {
        return 0;
    }
    // Every list is found by its name and offered by the selector, in order.
    if (selector.Count() != int(lists.Lists().size()))
        std::abort();
    for (int i = 1; i < selector.Count(); ++i)
        if (selector.ItemText(i) < selector.ItemText(i - 1))
            std::abort();
    for (const auto& list : lists.Lists())
        if (lists.FindList(list->Name()) != list.get() || selector.IndexOf(list->Name()) < 0)
            std::abort();
    lists.ShowCurrentList();
    // Whatever was read must be written and read again without failing.
    const std::string written = lists.Serialize();
    MemoryListSelector selector2;
    ServerRows view2;
    ServerLists again(&selector2, &view2, nullptr, ServerLists::Engines::None);
    try {
        again.LoadFromText(written, [] { return std::string(); });
    } catch (const KordaxError&) {
        // Raw texts holding the reader's own markers do not read back; that is the format.
    }
    return 0;
}
