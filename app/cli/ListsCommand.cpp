// rarizu lists FILE [--json] [--save-to OUT]: a server list file read and
// written by the program's own reader and writer.
#include "app/cli/CliSupport.h"
#include "platform/FileSystem.h"
#include "serverlists/MemoryViews.h"
#include "serverlists/ServerLists.h"

#include <cstdio>

namespace {
std::string ServerJson(const std::string& list, const ServerItem& s) {
    auto text = [](const char* key, const std::string& value) { return std::string("\"") + key + "\":" + JsonString(value); };
    auto number = [](const char* key, int32_t value) { return std::string("\"") + key + "\":" + std::to_string(value); };
    // Built from a string, not from "{" + a temporary: GCC 12 at -O3 reports a
    // false overlap (-Wrestrict) for a literal followed by a moved string.
    return std::string("{") + text("list", list) + "," + text("name", s.m_sGameName) + "," + text("ip", s.IP()) + "," +
           text("port", s.Port()) + "," + text("key", s.m_sVexaIP) + "," + text("players", s.m_sPlayers) + "," +
           text("type", s.m_sGameType) + "," + text("version", s.m_sVersion) + "," +
           text("dedicated", s.m_sDedicated) + "," + text("skins", s.m_sAllowSkins) + "," +
           text("country", s.m_sCountry) + "," + number("rid", s.m_nRid) + "," +
           "\"is_stat\":" + (s.m_bIsStat ? "true" : "false") + "," + number("min", s.m_Stats.Min) + "," +
           number("max", s.m_Stats.Max) + "," + number("avg", s.m_Stats.Avg) + "," +
           number("loss", s.m_Stats.LossPercent) + "}";
}

std::string Cell(const std::string& text) {
    return text.empty() ? "-" : PlainText(text);
}
}  // namespace

int RunLists(const std::vector<std::string>& args) {
    ArgScanner scan(args);
    const bool json = scan.Flag("--json");
    std::string saveTo;
    const bool save = scan.TextOption("--save-to", saveTo);
    const auto operands = scan.Operands();
    if (operands.size() != 1)
        throw UsageError("lists wants exactly one FILE");

    MemoryListSelector selector;
    MemoryServerView view;
    ServerLists lists(&selector, &view, nullptr, ServerLists::Engines::None);
    lists.LoadFromText(ReadTextFile(operands[0]), [] { return std::string(); });

    // A list file may come from anywhere: its texts are escaped like a server's.
    for (const auto& list : lists.Lists()) {
        if (!json)
            std::printf("%s (%zu servers)\n", PlainText(list->m_sName).c_str(), list->Items().size());
        for (const auto& s : list->Items()) {
            if (json) {
                std::printf("%s\n", ServerJson(list->m_sName, *s).c_str());
                continue;
            }
            std::printf("  %-21s %-15s %-7s %-5s %-8s %-3s min %d max %d avg %d loss %d%%\n",
                        Cell(s->GetAddress()).c_str(), Cell(s->m_sGameName).c_str(), Cell(s->m_sPlayers).c_str(),
                        Cell(s->m_sGameType).c_str(), Cell(s->m_sVersion).c_str(), Cell(s->m_sDedicated).c_str(),
                        s->m_Stats.Min, s->m_Stats.Max, s->m_Stats.Avg, s->m_Stats.LossPercent);
        }
    }
    if (save)
        WriteFileReplacing(saveTo, lists.Serialize());
    return 0;
}
