// The server list file KordaxServers.cfg: every list, in creation order, in
// the program's tagged text format.
#include "config/IConfig.h"
#include "platform/AppDir.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "serverlists/ServerListView.h"
#include "serverlists/ServerLists.h"
#include "util/IntParse.h"
#include "util/ScriptUtils.h"
#include "util/StringSearchPair.h"

namespace {
void AppendValue(std::string& out, const char* name, const std::string& value) {
    out += "\t\t\t<VALUE NAME = \"";
    out += name;
    out += "\">\"";
    out += value;
    out += "\"<\\VALUE>\r\n";
}
}  // namespace

void ServerItem::WriteTo(std::string& out) const {
    out += "\t\t<SERVER NAME = \"";
    out += m_sGameName;
    out += "\">\r\n";
    AppendValue(out, "VexaIP", m_sVexaIP);
    AppendValue(out, "IP", m_sIP);
    AppendValue(out, "Port", m_sPort);
    AppendValue(out, "Players", m_sPlayers);
    AppendValue(out, "GameType", m_sGameType);
    AppendValue(out, "Version", m_sVersion);
    AppendValue(out, "Dedicated", m_sDedicated);
    AppendValue(out, "AllowSkins", m_sAllowSkins);
    AppendValue(out, "Country", m_sCountry);
    AppendValue(out, "Rid", std::to_string(m_nRid));
    AppendValue(out, "IsStat", m_bIsStat ? "1" : "0");
    AppendValue(out, "Min", std::to_string(m_Stats.Min));
    AppendValue(out, "Max", std::to_string(m_Stats.Max));
    AppendValue(out, "Avg", std::to_string(m_Stats.Avg));
    AppendValue(out, "Loss", std::to_string(m_Stats.LossPercent));
    out += "\t\t<\\SERVER>\r\n";
}

void ServerList::WriteTo(std::string& out) const {
    out += "\t<SERVERLIST NAME = \"";
    out += m_sName;
    out += "\">\r\n";
    for (const auto& item : m_Items)
        item->WriteTo(out);
    out += "\t<\\SERVERLIST>\r\n";
}

void ServerList::ReadFrom(std::string_view content) {
    StringUtils::StringSearchPair server(content, "<SERVER*>", "<\\SERVER>", true);
    while (server.FindNext()) {
        ServerItem* item = Append();
        item->SetGameName(ScriptUtils::GetNameAttribute(server.OuterView()));
        // The writer puts a line break first and indentation last, so cutting
        // one character at each end loses nothing of a value element.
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

std::string ServerLists::FilePath() {
    return GetAppDir() + "KordaxServers.cfg";
}

std::string ServerLists::Serialize() const {
    std::string out = "<SERVERLISTS>\r\n";
    for (const auto& list : m_Lists)
        list->WriteTo(out);
    out += "<\\SERVERLISTS>\r\n";
    return out;
}

void ServerLists::SaveToFile() const {
    WriteFileReplacing(FilePath(), Serialize());
}

void ServerLists::LoadFromFile() {
    std::string text;
    // No list file yet: start without lists. One that is refused (no regular
    // file, or far too large) is reported, so that no save replaces it unseen.
    if (!TryReadTextFile(FilePath(), text))
        return;
    LoadFromText(text, [] { return IConfig::Instance().GetString("LastServerList"); });
}

void ServerLists::LoadFromText(const std::string& text, const std::function<std::string()>& lastListName) {
    StringUtils::StringSearchPair root(text, "<SERVERLISTS>", "<\\SERVERLISTS>", true);
    if (!root.FindNext())
        throw KordaxError("Invalid line in KordaxServers.cfg !");
    // Each new list joins the selector and is selected, as AddList does, but
    // the selector takes all names in one step, also when reading fails part-way.
    std::vector<std::string> added;
    auto addToSelector = [&] {
        if (added.empty())
            return;
        m_pComboBox->AddItems(added);
        ClearServerRows(*m_pListView);
        m_pComboBox->Select(m_pComboBox->IndexOf(added.back()));
        added.clear();
    };
    StringUtils::StringSearchPair list(root.InnerView(), "<SERVERLIST*>", "<\\SERVERLIST>", true);
    try {
        while (list.FindNext()) {
            std::string name = ScriptUtils::GetNameAttribute(list.OuterView());
            ServerList* target = FindList(name);
            if (!target) {
                target = CreateList(name);
                added.push_back(std::move(name));
            }
            target->ReadFrom(list.InnerView());
        }
    } catch (...) {
        addToSelector();
        throw;
    }
    addToSelector();
    const int last = m_pComboBox->IndexOf(lastListName());
    if (last >= 0)
        m_pComboBox->Select(last);
}
