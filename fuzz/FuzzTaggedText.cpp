// The tagged text reader as every file reader drives it: a root, its named
// children, their values and the attribute parser over each opening tag.
#include "platform/KordaxError.h"
#include "util/ScriptUtils.h"
#include "util/StringSearchPair.h"
#include "util/StringUtils.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    StringUtils::StringSearchPair root(text, "<SERVERLISTS*>", "<\\SERVERLISTS>", true);
    // Without a root element nothing below runs, so only texts holding one reach the list and
    // value searches.
    if (!root.FindNext())
        return 0;
    // The root's inner text gets its own string, so the list search sees only the root's content.
    const std::string lists = root.GetInner();
    StringUtils::StringSearchPair list(lists, "<SERVERLIST*>", "<\\SERVERLIST>", true);
    while (list.FindNext()) {
        // A KordaxError from reading the name is swallowed, so the attribute parser still runs on
        // the same list.
        try {
            ScriptUtils::GetNameAttribute(list.GetOuter());
        } catch (const KordaxError&) {
        }
        AttributeList attributes;
        ScriptUtils::ParseAttributes(list.GetOuter(), attributes);
        // NAME is looked up whether or not the parser found it.
        ScriptUtils::GetAttribute("NAME", attributes);
        const std::string servers = list.GetInner();
        StringUtils::StringSearchPair value(servers, "<VALUE*>", "<\\VALUE>", true);
        while (value.FindNext()) {
            try {
                // A throw here skips StripQuotes for this value only; the loop goes on to the next
                // value.
                ScriptUtils::GetNameAttribute(value.GetOuter());
                ScriptUtils::StripQuotes(value.GetInner());
            } catch (const KordaxError&) {
            }
        }
    }
    // Split covers the whole input, not just the root, but only once a root was found.
    std::vector<std::string> pieces;
    StringUtils::Split(text, ".", pieces, true);
    return 0;
}
