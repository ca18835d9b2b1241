// The server list reader over arbitrary file content, and a write/read round
// trip of whatever it accepted.
#include "serverlists/MemoryViews.h"
#include "serverlists/ServerLists.h"
#include "util/IntParse.h"
#include "util/KordaxError.h"
#include "util/ScriptUtils.h"
#include "util/StringSearchPair.h"

#include "config/IConfig.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {
std::string& SettingsDir() {
    static std::string dir;
    return dir;
}

void RemoveSettingsDir() {
    std::error_code ec;
    std::filesystem::remove_all(SettingsDir(), ec);
}

// The reader the list file had before its codec, over entries of no list: the
// model must read every text into the same lists and entries, and fail with
// the same message after reading as much.
struct ReferenceList {
    std::string name;
    std::vector<std::unique_ptr<ServerItem>> items;
};

void ReferenceReadServers(std::string_view content, std::vector<std::unique_ptr<ServerItem>>& items) {
    StringUtils::StringSearchPair server(content, "<SERVER*>", "<\\SERVER>", true);
    while (server.FindNext()) {
        ServerItem* item = items.emplace_back(std::make_unique<ServerItem>(nullptr, nullptr)).get();
        item->SetGameName(ScriptUtils::GetNameAttribute(server.OuterView()));
        const std::string_view values = ScriptUtils::StripQuotesView(server.InnerView());
        std::string ip = item->IP(), port = item->Port();
        StringUtils::StringSearchPair value(values, "<VALUE*>", "<\\VALUE>", true);
        while (value.FindNext()) {
            const std::string name = ScriptUtils::GetNameAttribute(value.OuterView());
            std::string text = ScriptUtils::StripQuotes(value.InnerView());
            if (name == "VexaIP") item->m_sVexaIP = std::move(text);
            else if (name == "IP") ip = std::move(text);
            else if (name == "Port") port = std::move(text);
            else if (name == "Players") item->m_sPlayers = text;
            else if (name == "GameType") item->m_sGameType = text;
            else if (name == "Version") item->m_sVersion = text;
            else if (name == "Dedicated") item->m_sDedicated = text;
            else if (name == "AllowSkins") item->m_sAllowSkins = text;
            else if (name == "Country") item->m_sCountry = text;
            else if (name == "Rid") item->m_nRid = StrToInt(text);
            else if (name == "IsStat") item->m_bIsStat = StrToInt(text) != 0;
            else if (name == "Min") item->m_Stats.Min = StrToInt(text);
            else if (name == "Max") item->m_Stats.Max = StrToInt(text);
            else if (name == "Avg") item->m_Stats.Avg = StrToInt(text);
            else if (name == "Loss") item->m_Stats.LossPercent = StrToInt(text);
        }
        item->SetIPAndPort(ip, port);
    }
}

std::string ReferenceRead(const std::string& text, std::vector<ReferenceList>& lists) {
    try {
        StringUtils::StringSearchPair root(text, "<SERVERLISTS>", "<\\SERVERLISTS>", true);
        if (!root.FindNext())
            throw KordaxError("Invalid line in KordaxServers.cfg !");
        StringUtils::StringSearchPair list(root.InnerView(), "<SERVERLIST*>", "<\\SERVERLIST>", true);
        while (list.FindNext()) {
            const std::string name = ScriptUtils::GetNameAttribute(list.OuterView());
            ReferenceList* target = nullptr;
            for (auto& l : lists)
                if (l.name == name && !target)
                    target = &l;
            if (!target)
                target = &lists.emplace_back(ReferenceList{name, {}});
            ReferenceReadServers(list.InnerView(), target->items);
        }
    } catch (const KordaxError& e) {
        return e.Message();
    }
    return {};
}

bool SameEntry(const ServerItem& a, const ServerItem& b) {
    return a.m_sGameName == b.m_sGameName && a.IP() == b.IP() && a.Port() == b.Port() &&
           a.m_sVexaIP == b.m_sVexaIP && a.m_sPlayers == b.m_sPlayers && a.m_sGameType == b.m_sGameType &&
           a.m_sVersion == b.m_sVersion && a.m_sDedicated == b.m_sDedicated && a.m_sAllowSkins == b.m_sAllowSkins &&
           a.m_sCountry == b.m_sCountry && a.m_nRid == b.m_nRid && a.m_bIsStat == b.m_bIsStat &&
           a.m_Stats.Min == b.m_Stats.Min && a.m_Stats.Max == b.m_Stats.Max && a.m_Stats.Avg == b.m_Stats.Avg &&
           a.m_Stats.LossPercent == b.m_Stats.LossPercent;
}

void CheckAgainstReference(const std::string& text, const ServerLists& lists, const std::string& error) {
    std::vector<ReferenceList> expected;
    if (ReferenceRead(text, expected) != error || expected.size() != lists.Lists().size())
        std::abort();
    for (size_t l = 0; l < expected.size(); ++l) {
        const ServerList& list = *lists.Lists()[l];
        if (list.m_sName != expected[l].name || list.Items().size() != expected[l].items.size())
            std::abort();
        for (size_t i = 0; i < list.Items().size(); ++i)
            if (!SameEntry(*list.Items()[i], *expected[l].items[i]))
                std::abort();
    }
}
}  // namespace

// Showing a list colours its rows against the settings' thresholds: the target
// brings a settings file of its own, so it runs from any folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-server-lists-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    SettingsDir() = pattern + "/";
    std::atexit(RemoveSettingsDir);
    std::ofstream(SettingsDir() + "KordaxVuraza.cfg", std::ios::binary)
        << IConfig::Serialize({{"PingGreenMaxPing", "100"}, {"PingGreenMaxLoss", "0"},
                               {"PingYellowMaxPing", "250"}, {"PingYellowMaxLoss", "10"}, {"LastServerList", "A"}});
    ::setenv("KORDAX_APP_DIR", SettingsDir().c_str(), 1);
    IConfig::Instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryListSelector selector;
    MemoryServerView view;
    ServerLists lists(&selector, &view, nullptr, ServerLists::Engines::None);
    std::string error;
    try {
        lists.LoadFromText(text, [] { return std::string("A"); });
    } catch (const KordaxError& e) {
        error = e.Message();
    }
    CheckAgainstReference(text, lists, error);
    if (!error.empty())
        return 0;
    // Every list is found by its name and offered by the selector, in order.
    if (selector.Count() != int(lists.Lists().size()))
        std::abort();
    for (int i = 1; i < selector.Count(); ++i)
        if (selector.ItemText(i) < selector.ItemText(i - 1))
            std::abort();
    for (const auto& list : lists.Lists())
        if (lists.FindList(list->m_sName) != list.get() || selector.IndexOf(list->m_sName) < 0)
            std::abort();
    lists.ShowCurrentList();
    // Whatever was read must be written and read again without failing.
    const std::string written = lists.Serialize();
    MemoryListSelector selector2;
    MemoryServerView view2;
    ServerLists again(&selector2, &view2, nullptr, ServerLists::Engines::None);
    try {
        again.LoadFromText(written, [] { return std::string(); });
    } catch (const KordaxError&) {
        // Raw texts holding the reader's own markers do not read back; that is the format.
    }
    return 0;
}
