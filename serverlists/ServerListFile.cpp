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

// An entry as the file has it. Its numbers are written into `digits`, which
// the record points into.
using NumberTexts = std::array<std::array<char, 12>, 5>;
// Fills every field of the record as a view: text fields point into the entry's own strings and
// numbers into their own buffer in digits. The record is therefore only valid while the entry and
// digits live, and only until the next call overwrites it.
void RecordOf(const ServerData& item, ServerRecord& record, NumberTexts& digits) {
    record.name = item.m_sGameName;
    auto set = [&](Field field, std::string_view text) { record.values[size_t(field)] = text; };
    auto setNumber = [&](Field field, int32_t value, std::array<char, 12>& buffer) {
        // Twelve characters hold any int32_t, since "-2147483648" is eleven.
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

void ServerItem::ReadRecord(const ServerRecord& record, const std::shared_ptr<TextArena>& texts) {
    // An entry keeps texts from a single arena, so switching arenas first turns any views into the
    // old one into owned copies that outlive it.
    if (m_pTexts != texts) {
        // Views into another arena become the entry's own: it keeps one arena.
        if (m_pTexts)
            m_Data.ForEachText([](ServerText& text) { text.Own(); });
        m_pTexts = texts;
    }
    ServerData& data = m_Data;
    TextArena& arena = *texts;
    // The address waits here until the element was read whole.
    std::string_view ip = data.m_sIP, port = data.m_sPort;
    auto read = [&](Field field, std::string_view text) {
        switch (field) {
        case Field::VexaIP: data.m_sVexaIP.Read(text, arena); break;
        case Field::IP: ip = text; break;
        case Field::Port: port = text; break;
        case Field::Players: data.m_sPlayers.Read(text, arena); break;
        case Field::GameType: data.m_sGameType.Read(text, arena); break;
        case Field::Version: data.m_sVersion.Read(text, arena); break;
        case Field::Dedicated: data.m_sDedicated.Read(text, arena); break;
        case Field::AllowSkins: data.m_sAllowSkins.Read(text, arena); break;
        case Field::Country: data.m_sCountry.Read(text, arena); break;
        case Field::Rid: data.m_nRid = StrToInt(text); break;
        case Field::IsStat: data.m_bIsStat = StrToInt(text) != 0; break;
        case Field::Min: data.m_Stats.Min = StrToInt(text); break;
        case Field::Max: data.m_Stats.Max = StrToInt(text); break;
        case Field::Avg: data.m_Stats.Avg = StrToInt(text); break;
        case Field::Loss: data.m_Stats.LossPercent = StrToInt(text); break;
        }
    };
    try {
        // A clean name is kept as a view into the arena; any other name is stored as a cleaned
        // copy.
        if (GameInfoText::IsCleanGameName(record.name))
            data.m_sGameName.Read(record.name, arena);
        else
            data.m_sGameName = GameInfoText::CleanGameName(record.name);
        // When fields are given in file order, a field that appears twice ends with its later
        // value; without that order, each present field is read once, by field number.
        if (!record.inFileOrder.empty()) {
            for (const ListFileCodec::FieldValue& value : record.inFileOrder)
                read(value.field, value.text);
        } else {
            for (size_t i = 0; i < ListFileCodec::kFieldCount; ++i)
                if (record.Has(Field(i)))
                    read(Field(i), record.values[i]);
        }
    } catch (...) {
        // The entry keeps what was read.
        RowChanged();
        // A bad number stops reading with the fields read so far kept; the address is not applied,
        // and the row is refreshed before the error goes on.
        throw;
    }
    // Only a whole element sets the address, with both parts set in one call.
    if (record.complete)
        SetIPAndPort(ip, port);
    RowChanged();
}

void ServerList::ReadRecord(const ServerRecord& record) {
    // An entry is appended even for a record with no name, and that entry stays blank.
    ServerItem* item = Append();
    if (!record.named)
        return;
    // Each list has one arena, made on its first named record and shared by all its entries.
    if (!m_pTexts)
        m_pTexts = std::make_shared<TextArena>();
    item->ReadRecord(record, m_pTexts);
}

void ServerList::ReadRecords(const std::vector<ServerRecord>& servers) {
    // Reserving up front lets a large list grow only once.
    m_Items.reserve(m_Items.size() + servers.size());
    for (const ServerRecord& record : servers)
        ReadRecord(record);
}

void ServerList::ReadRecords(ListFileCodec::Reader& reader) {
    // One record object is reused for every server the reader yields.
    for (ServerRecord record; reader.NextServer(record);)
        ReadRecord(record);
}

std::string ServerLists::FilePath() {
    return GetAppDir() + "KordaxServers.cfg";
}

std::string ServerLists::Serialize() const {
    // Serializing takes two passes: the first sums each record's size, plus 64 bytes per list head
    // with its name and 64 for the file, so the output is reserved once; the second pass writes.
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
    FileText text;
    // No list file yet: start without lists. One that is refused (no regular
    // file, or far too large) is reported, so that no save replaces it unseen.
    if (!TryReadTextFile(FilePath(), text))
        return;
    // The last-used list name is read from the config only after the text has loaded.
    LoadFromText(text.View(), [] { return IConfig::Instance().Get(kLastServerList); });
}

void ServerLists::LoadFromText(std::string_view text, const std::function<std::string()>& lastListName) {
    ListFileCodec::Reader reader(text);
    // Each new list joins the selector and is selected, as AddList does, but
    // the selector takes all names in one step, also when reading fails part-way.
    std::vector<std::string> added;
    // Selects the last list added after clearing the shown rows; emptying added keeps a second
    // call from adding the same names twice.
    auto addToSelector = [&] {
        if (added.empty())
            return;
        m_pComboBox->AddItems(added);
        ClearRows();
        m_pComboBox->Select(m_pComboBox->IndexOf(added.back()));
        added.clear();
    };
    try {
        for (std::string_view listName; reader.NextList(listName);) {
            std::string name(listName);
            // A list name already present gets these servers appended to the existing list rather
            // than creating a second list.
            ServerList* target = FindList(name);
            if (!target) {
                target = CreateList(name);
                added.push_back(std::move(name));
            }
            target->ReadRecords(reader);
        }
        // A text that broke off fails after what came before the break.
        if (!reader.Error().empty())
            throw KordaxError(reader.Error());
    } catch (...) {
        // Lists created before the failure still reach the selector before the error goes on.
        addToSelector();
        throw;
    }
    addToSelector();
    // A name not in the selector gives a negative index, which leaves the last added list
    // selected.
    const int last = m_pComboBox->IndexOf(lastListName());
    if (last >= 0)
        m_pComboBox->Select(last);
}
