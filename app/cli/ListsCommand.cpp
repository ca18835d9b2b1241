// rarizu lists FILE [--json] [--filter TEXT] [--save-to OUT]: a server list
// file read and written by the program's own reader and writer, its servers
// printed through the window's row filter.
#include "app/cli/CliSupport.h"
#include "platform/FileSystem.h"
#include "serverlists/MemoryViews.h"
#include "serverlists/ServerColumns.h"
#include "serverlists/ServerFilter.h"
#include "serverlists/ServerLists.h"
#include "serverlists/ServerRows.h"

#include <algorithm>
#include <cstdio>

namespace {
std::string ServerJson(const std::string& list, const ServerData& s) {
    auto text = [](const char* key, const std::string& value) {
        return std::string("\"") + key + "\":" + JsonString(value);
    };
    auto number = [](const char* key, int32_t value) {
        return std::string("\"") + key + "\":" + std::to_string(value);
    };
    // A column's value under its field name: the entry's text, or its number for a measurement.
    auto column = [&](ServerColumn c) {
        const char* field = ColumnInfo(c).field;
        return IsMeasurement(c) ? number(field, StoredNumber(s, c)) : text(field, StoredText(s, c));
    };
    // Appended piece by piece, never as a literal followed by a temporary:
    // GCC 12 at -O3 reports a false overlap (-Wrestrict) for that.
    std::string json = "{";
    auto add = [&](const std::string& member) {
        if (json.size() > 1)
            json += ',';
        json += member;
    };
    add(text("list", list));
    add(column(ServerColumn::GameName));
    add(text("ip", s.IP()));
    add(text("port", s.Port()));
    add(text("key", s.m_sVexaIP));
    for (const ServerColumn c : {ServerColumn::Players, ServerColumn::GameType, ServerColumn::Version,
                                 ServerColumn::Dedicated, ServerColumn::Skins, ServerColumn::Country})
        add(column(c));
    add(number("rid", s.m_nRid));
    add(std::string("\"is_stat\":") + (s.m_bIsStat ? "true" : "false"));
    for (const ServerColumn c : {ServerColumn::Min, ServerColumn::Max, ServerColumn::Avg, ServerColumn::Loss})
        add(column(c));
    json += '}';
    return json;
}

std::string Cell(const std::string& text) {
    return text.empty() ? "-" : PlainText(text);
}
}  // namespace

int RunLists(const std::vector<std::string>& args) {
    ArgScanner scan(args);
    const bool json = scan.Flag("--json");
    std::string saveTo, filterText;
    const bool save = scan.TextOption("--save-to", saveTo);
    const bool filtered = scan.TextOption("--filter", filterText);
    const ServerFilter filter(filterText);
    const auto operands = scan.Operands();
    if (operands.size() != 1)
        throw UsageError("lists wants exactly one FILE");

    MemoryListSelector selector;
    ServerRows view;
    ServerLists lists(&selector, &view, nullptr, ServerLists::Engines::None);
    lists.LoadFromText(ReadTextFile(operands[0]), [] { return std::string(); });

    // A list file may come from anywhere: its texts are escaped like a server's.
    for (const auto& list : lists.Lists()) {
        if (!json && filtered) {
            const auto shown = std::count_if(list->Items().begin(), list->Items().end(),
                                             [&](const auto& s) { return filter.Matches(s->Data()); });
            std::printf("%s (%td of %zu servers)\n", PlainText(list->Name()).c_str(), shown, list->Items().size());
        } else if (!json) {
            std::printf("%s (%zu servers)\n", PlainText(list->Name()).c_str(), list->Items().size());
        }
        for (const auto& item : list->Items()) {
            const ServerData& s = item->Data();
            if (!filter.Matches(s))
                continue;
            if (json) {
                std::printf("%s\n", ServerJson(list->Name(), s).c_str());
                continue;
            }
            auto cell = [&](ServerColumn c) { return Cell(StoredText(s, c)); };
            auto value = [&](ServerColumn c) { return StoredNumber(s, c); };
            std::printf("  %-21s %-15s %-7s %-5s %-8s %-3s min %d max %d avg %d loss %d%%\n",
                        cell(ServerColumn::Address).c_str(), cell(ServerColumn::GameName).c_str(),
                        cell(ServerColumn::Players).c_str(), cell(ServerColumn::GameType).c_str(),
                        cell(ServerColumn::Version).c_str(), cell(ServerColumn::Dedicated).c_str(),
                        value(ServerColumn::Min), value(ServerColumn::Max), value(ServerColumn::Avg),
                        value(ServerColumn::Loss));
        }
    }
    // The filter picks what is printed; the lists are written back whole.
    if (save)
        WriteFileReplacing(saveTo, lists.Serialize());
    return 0;
}
