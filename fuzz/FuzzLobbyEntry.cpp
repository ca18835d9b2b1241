// What peers put into a server entry (a game answer, a lobby row, a join
// page's key) over arbitrary bytes: whatever the model takes, saving the list
// and reading it back gives the same entries. The input is a 264-byte answer,
// then the room name, country, skins and key text, a line each.
#include "FuzzSettings.h"
#include "platform/KordaxError.h"
#include "query/VexaAnswer.h"
#include "serverlists/MemoryViews.h"
#include "serverlists/ServerKey.h"
#include "serverlists/ServerLists.h"
#include "serverlists/ServerRows.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// The fields the list file keeps, in one text.
std::string Fields(const ServerItem& item) {
    const ServerData& s = item.Data();
    return s.m_sGameName + "|" + s.m_sVexaIP + "|" + s.GetAddress() + "|" + s.m_sPlayers + "|" + s.m_sGameType + "|" +
           s.m_sVersion + "|" + s.m_sDedicated + "|" + s.m_sAllowSkins + "|" + s.m_sCountry + "|" +
           std::to_string(s.m_nRid) + "|" + std::to_string(s.m_bIsStat);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseFuzzSettings("fuzz-lobby-entry");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kVexaAnswerSize)
        return 0;
    const auto answer = DecodeVexaAnswer(data, kVexaAnswerSize);
    std::vector<std::string> lines(4);
    size_t line = 0;
    for (size_t i = kVexaAnswerSize; i < size; ++i) {
        if (data[i] == '\n' && line + 1 < lines.size())
            ++line;
        else
            lines[line] += char(data[i]);
    }

    MemoryListSelector selector;
    ServerRows view;
    ServerLists lists(&selector, &view, nullptr, ServerLists::Engines::None);
    ServerItem* item = lists.AddList("A")->FindOrAddByRid(7, false);
    item->SetAddress("10.0.0.1", "27888");
    if (answer)
        item->ApplyAnswer(*answer, MonoNow());
    // As the server info window applies a lobby row and its join page.
    item->SetGameName(lines[0]);
    item->SetLobbyCells(lines[1], lines[2]);
    if (ValidServerKeyValue(lines[3]))
        item->SetFromKey("NK=" + lines[3] + "&CK=&");
    const std::string before = Fields(*item);

    // Whatever the model took can be written, and reads back the same.
    std::string text;
    try {
        text = lists.Serialize();
    } catch (const KordaxError&) {
        std::abort();
    }
    MemoryListSelector selectorBack;
    ServerRows viewBack;
    ServerLists back(&selectorBack, &viewBack, nullptr, ServerLists::Engines::None);
    back.LoadFromText(text, [] { return std::string("A"); });
    if (back.Lists().size() != 1 || back.Lists()[0]->Items().size() != 1 ||
        Fields(*back.Lists()[0]->Items()[0]) != before)
        std::abort();
    return 0;
}
