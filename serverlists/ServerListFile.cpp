// The server list file KordaxServers.cfg: every list, in creation order, in
// the program's tagged text format.
#include "config/IConfig.h"
#include "platform/AppDir.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "serverlists/GameInfoText.h"
#include "serverlists/ListFileCodec.h"
#include "serverlists/ServerListView.h"
#include "serverlists/ServerLists.h"
#include "util/IntParse.h"

#include <array>
#include <charconv>

namespace {
using ListFileCodec::Field;
using ListFileCodec::ServerRecord;

// One VALUE into the entry's value; the address waits in ip and port, which
// the entry takes once its element was read whole.
void ReadField(ServerData& item, Field field, std::string_view text, std::string& ip, std::string& port) {
    switch (field) {
    case Field::VexaIP: item.m_sVexaIP = text; break;
    case Field::IP: ip = text; break;
    case Field::Port: port = text; break;
    case Field::Players: item.m_sPlayers = text; break;
    case Field::GameType: item.m_sGameType = text; break;
    case Field::Version: item.m_sVersion = text; break;
    case Field::Dedicated: item.m_sDedicated = text; break;
    case Field::AllowSkins: item.m_sAllowSkins = text; break;
    case Field::Country: item.m_sCountry = text; break;
    case Field::Rid: item.m_nRid = StrToInt(std::string(text)); break;
    case Field::IsStat: item.m_bIsStat = StrToInt(std::string(text)) != 0; break;
    case Field::Min: item.m_Stats.Min = StrToInt(std::string(text)); break;
    case Field::Max: item.m_Stats.Max = StrToInt(std::string(text)); break;
    case Field::Avg: item.m_Stats.Avg = StrToInt(std::string(text)); break;
    case Field::Loss: item.m_Stats.LossPercent = StrToInt(std::string(text)); break;
    }
}

// A SERVER element into a value. A number that does not read fails there,
// with the fields before it in the value and its address as it was.
void ReadRecord(const ServerRecord& record, ServerData& data) {
    data.m_sGameName = GameInfoText::CleanGameName(record.name);
    std::string ip = data.m_sIP, port = data.m_sPort;
    if (!record.inFileOrder.empty()) {
        for (const ListFileCodec::FieldValue& value : record.inFileOrder)
            ReadField(data, value.field, value.text, ip, port);
    } else {
        for (size_t i = 0; i < ListFileCodec::kFieldCount; ++i)
            if (record.Has(Field(i)))
                ReadField(data, Field(i), record.values[i], ip, port);
    }
    if (record.complete) {
        data.m_sIP = ip;
        data.m_sPort = port;
    }
}

void ReadServer(ServerItem& item, const ServerRecord& record) {
    if (!record.named)
        return;
    ServerData data = item.Data();
    try {
        ReadRecord(record, data);
    } catch (...) {
        // The entry keeps what was read.
        item.SetData(data);
        throw;
    }
    item.SetData(data);
}

// An entry as the file has it. Its numbers are written into `digits`, which
// the record points into.
using NumberTexts = std::array<std::array<char, 12>, 5>;
void RecordOf(const ServerData& item, ServerRecord& record, NumberTexts& digits) {
    record.name = item.m_sGameName;
    auto set = [&](Field field, std::string_view text) { record.values[size_t(field)] = text; };
    auto setNumber = [&](Field field, int32_t value, std::array<char, 12>& buffer) {
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
        set(field, std::string_view(buffer.data(), size_t(result.ptr - buffer.data())));
    };
    set(Field::VexaIP, item.m_sVexaIP);
    set(Field::IP, item.IP());
    set(Field::Port, item.Port());
    set(Field::Players, item.m_sPlayers);
    set(Field::GameType, item.m_sGameType);
    set(Field::Version, item.m_sVersion);
    set(Field::Dedicated, item.m_sDedicated);
    set(Field::AllowSkins, item.m_sAllowSkins);
    set(Field::Country, item.m_sCountry);
    setNumber(Field::Rid, item.m_nRid, digits[0]);
    set(Field::IsStat, item.m_bIsStat ? "1" : "0");
    setNumber(Field::Min, item.m_Stats.Min, digits[1]);
    setNumber(Field::Max, item.m_Stats.Max, digits[2]);
    setNumber(Field::Avg, item.m_Stats.Avg, digits[3]);
    setNumber(Field::Loss, item.m_Stats.LossPercent, digits[4]);
}
}  // namespace

void ServerList::ReadRecords(const std::vector<ServerRecord>& servers) {
    m_Items.reserve(m_Items.size() + servers.size());
    for (const ServerRecord& record : servers)
        ReadServer(*Append(), record);
}

std::string ServerLists::FilePath() {
    return GetAppDir() + "KordaxServers.cfg";
}

std::string ServerLists::Serialize() const {
    ServerRecord record;
    NumberTexts digits;
    size_t size = 64;
    for (const auto& list : m_Lists) {
        size += 64 + list->Name().size();
        for (const auto& item : list->Items()) {
            RecordOf(item->Data(), record, digits);
            size += ListFileCodec::ServerSize(record);
        }
    }
    std::string out;
    out.reserve(size);
    ListFileCodec::AppendFileHead(out);
    for (const auto& list : m_Lists) {
        ListFileCodec::AppendListHead(out, list->Name());
        for (const auto& item : list->Items()) {
            RecordOf(item->Data(), record, digits);
            ListFileCodec::AppendServer(out, record);
        }
        ListFileCodec::AppendListTail(out);
    }
    ListFileCodec::AppendFileTail(out);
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
    LoadFromText(text, [] { return IConfig::Instance().Get(kLastServerList); });
}

void ServerLists::LoadFromText(const std::string& text, const std::function<std::string()>& lastListName) {
    const ListFileCodec::ListFile file = ListFileCodec::Decode(text);
    // Each new list joins the selector and is selected, as AddList does, but
    // the selector takes all names in one step, also when reading fails part-way.
    std::vector<std::string> added;
    auto addToSelector = [&] {
        if (added.empty())
            return;
        m_pComboBox->AddItems(added);
        ClearRows();
        m_pComboBox->Select(m_pComboBox->IndexOf(added.back()));
        added.clear();
    };
    try {
        for (const ListFileCodec::ListRecord& record : file.lists) {
            std::string name(record.name);
            ServerList* target = FindList(name);
            if (!target) {
                target = CreateList(name);
                added.push_back(std::move(name));
            }
            target->ReadRecords(record.servers);
        }
        // A text that broke off fails after what came before the break.
        if (!file.error.empty())
            throw KordaxError(file.error);
    } catch (...) {
        addToSelector();
        throw;
    }
    addToSelector();
    const int last = m_pComboBox->IndexOf(lastListName());
    if (last >= 0)
        m_pComboBox->Select(last);
}
