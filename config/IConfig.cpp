/*
 * Holds the settings store as one lazily made instance and moves its entries between the settings
 * file and memory. The constructor reads the file, parses it into name/value pairs in file order,
 * adds any schema key marked AddedWhenMissing that the file lacks, and hands the list to
 * StoredSettings with missing keys raising. Set and SetString change existing values in place,
 * AddEntry and TruncateFrom grow or cut the list, and Save writes the whole list back through
 * Serialize.
 */
#include "config/IConfig.h"

#include "platform/AppDir.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "util/IntParse.h"
#include "util/ScriptUtils.h"
#include "util/StringSearchPair.h"
#include "util/Utils.h"

#include <algorithm>

namespace {
// A function-local static, so Instance and ReleaseInstance reach the same pointer and a reset lets
// the next Instance build it again.
std::unique_ptr<IConfig>& Slot() {
    static std::unique_ptr<IConfig> instance;
    return instance;
}

// A missing key goes in before the launch entries, which must stay last: the
// options dialog cuts the list at the first of them.
std::vector<IConfig::Entry> WithDefaults(std::vector<IConfig::Entry> entries) {
    // Table order is kept: each missing key goes in just before the first launch entry, after
    // those added before it, so [A, LaunchName0] lacking WindowsRunner and TraceRepeatInterval
    // becomes [A, WindowsRunner, TraceRepeatInterval, LaunchName0].
    for (const SettingInfo& setting : kSettingsInFileOrder) {
        if (!setting.AddedWhenMissing)
            continue;
        const auto has = [&](const IConfig::Entry& e) { return e.first == setting.Name; };
        if (std::any_of(entries.begin(), entries.end(), has))
            continue;
        // Searched again on each pass because emplace invalidates iterators; "Launch" anywhere in
        // a name counts, and with no such entry the key is appended at the end.
        const auto launch = std::find_if(entries.begin(), entries.end(), [](const IConfig::Entry& e) {
            return e.first.find("Launch") != std::string::npos;
        });
        entries.emplace(launch, setting.Name, setting.DefaultText());
    }
    return entries;
}
}  // namespace

IConfig& IConfig::Instance() {
    if (!Slot())
        Slot() = std::make_unique<IConfig>();
    return *Slot();
}

void IConfig::ReleaseInstance() {
    Slot().reset();
}

std::string IConfig::FilePath() {
    return GetAppDir() + "KordaxVuraza.cfg";
}

std::vector<IConfig::Entry> IConfig::Parse(const std::string& text) {
    // Without an enclosing CONFIGURATION block the whole file is refused; the CONFIG items inside
    // are taken in order, with duplicates kept.
    StringUtils::StringSearchPair root(text, "<CONFIGURATION*>", "<\\CONFIGURATION>", true);
    if (!root.FindNext())
        throw KordaxError("Invalid string in config file !");
    const std::string inner = root.GetInner();
    StringUtils::StringSearchPair item(inner, "<CONFIG*>", "<\\CONFIG>", true);
    std::vector<Entry> entries;
    while (item.FindNext()) {
        std::string name = ScriptUtils::GetNameAttribute(item.GetOuter());
        entries.emplace_back(std::move(name), ScriptUtils::StripQuotes(item.GetInner()));
    }
    return entries;
}

std::string IConfig::Serialize(const std::vector<Entry>& entries) {
    // The layout Parse reads back: every value is wrapped in double quotes and lines end in CRLF,
    // so Width 1024 becomes the line <CONFIG NAME = "Width">"1024"<\CONFIG> after a tab.
    std::string out = "<CONFIGURATION>\r\n";
    for (const auto& [name, value] : entries) {
        out += "\t<CONFIG NAME = \"";
        out += name;
        out += "\">\"";
        out += value;
        out += "\"<\\CONFIG>\r\n";
    }
    out += "<\\CONFIGURATION>";
    return out;
}

// An unreadable or unparsable file throws here, before the Servers/ folder is touched.
IConfig::IConfig() : StoredSettings(WithDefaults(Parse(ReadTextFile(FilePath()))), Missing::Raises) {
    const std::string servers = GetAppDir() + "Servers/";
    if (!PathExists(servers))
        MakeDirectory(servers);
    // Clears the KordaxVuraza*.htm files in Servers/ each time the store is built.
    DeleteFilesByMask(servers, "KordaxVuraza*.htm");
}

void IConfig::Set(const Setting<int32_t>& setting, int32_t value) {
    SetString(setting.Name, std::to_string(value));
}

// "1" and "0" read back the same under all three FlagRules.
void IConfig::Set(const Setting<bool>& setting, bool on) {
    SetString(setting.Name, on ? "1" : "0");
}

void IConfig::Set(const Setting<std::string>& setting, const std::string& value) {
    SetString(setting.Name, value);
}

int32_t IConfig::GetInt(const std::string& name) const {
    return StrToInt(GetString(name));
}

std::string IConfig::GetString(const std::string& name) const {
    const std::string* text = Lookup(name);
    if (!text)
        throw KordaxError(MissingSettingMessage(name));
    return *text;
}

std::string IConfig::GetStringOrEmpty(const std::string& name) const {
    const std::string* text = Lookup(name);
    return text ? *text : std::string();
}

// Only the first entry of that name changes, the one Lookup answers; a name not yet in the list
// raises instead of being added.
void IConfig::SetString(const std::string& name, const std::string& value) {
    for (Entry& e : ChangeEntries())
        if (e.first == name) {
            e.second = value;
            return;
        }
    throw KordaxError(MissingSettingMessage(name));
}

void IConfig::AddEntry(const std::string& name, const std::string& value) {
    // Appended even when the name already exists, in which case the earlier entry still answers
    // reads.
    ChangeEntries().emplace_back(name, value);
}

// Matches by substring: [Width, LaunchName0, LaunchPath0] cut from "Launch" leaves [Width]; no
// match leaves the list unchanged.
void IConfig::TruncateFrom(const std::string& text) {
    std::vector<Entry>& entries = ChangeEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first.find(text) != std::string::npos) {
            entries.erase(entries.begin() + std::ptrdiff_t(i), entries.end());
            return;
        }
    }
}

void IConfig::Save() const {
    // The file holds the proxy and lobby passwords: a new one is for its owner only.
    WriteFileReplacing(FilePath(), Serialize(Entries()), true, kNewPrivateFileMode);
}
