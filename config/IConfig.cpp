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
std::unique_ptr<IConfig>& Slot() {
    static std::unique_ptr<IConfig> instance;
    return instance;
}

// Keys that came after the first settings files, with the value a file
// without them loads with.
const IConfig::Entry kDefaults[] = {
    {"WindowsRunner", "wine"},
    // No key: only update files fetched over https are trusted.
    {"UpdatePublicKey", ""},
    // Every server's measurements are kept in a history file per list.
    {"KeepHistoryOnDisk", "1"},
};

// A missing key goes in before the launch entries, which must stay last: the
// options dialog cuts the list at the first of them.
std::vector<IConfig::Entry> WithDefaults(std::vector<IConfig::Entry> entries) {
    for (const IConfig::Entry& entry : kDefaults) {
        const auto has = [&](const IConfig::Entry& e) { return e.first == entry.first; };
        if (std::any_of(entries.begin(), entries.end(), has))
            continue;
        const auto launch = std::find_if(entries.begin(), entries.end(), [](const IConfig::Entry& e) {
            return e.first.find("Launch") != std::string::npos;
        });
        entries.insert(launch, entry);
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

IConfig::IConfig() : m_vEntries(WithDefaults(Parse(ReadTextFile(FilePath())))) {
    const std::string servers = GetAppDir() + "Servers/";
    if (!PathExists(servers))
        MakeDirectory(servers);
    DeleteFilesByMask(servers, "KordaxVuraza*.htm");
}

const IConfig::Entry* IConfig::Find(const std::string& name) const {
    for (const Entry& e : m_vEntries)
        if (e.first == name)
            return &e;
    return nullptr;
}

int32_t IConfig::GetInt(const std::string& name) const {
    return StrToInt(GetString(name));
}

std::string IConfig::GetString(const std::string& name) const {
    const Entry* e = Find(name);
    if (!e)
        throw KordaxError("Invalid config value: " + name);
    return e->second;
}

std::string IConfig::GetStringOrEmpty(const std::string& name) const {
    const Entry* e = Find(name);
    return e ? e->second : std::string();
}

void IConfig::SetString(const std::string& name, const std::string& value) {
    Entry* e = const_cast<Entry*>(Find(name));
    if (!e)
        throw KordaxError("Invalid config value: " + name);
    e->second = value;
}

void IConfig::AddEntry(const std::string& name, const std::string& value) {
    m_vEntries.emplace_back(name, value);
}

void IConfig::TruncateFrom(const std::string& text) {
    for (size_t i = 0; i < m_vEntries.size(); ++i) {
        if (m_vEntries[i].first.find(text) != std::string::npos) {
            m_vEntries.erase(m_vEntries.begin() + std::ptrdiff_t(i), m_vEntries.end());
            return;
        }
    }
}

void IConfig::Save() const {
    // The file holds the proxy and lobby passwords: a new one is for its owner only.
    WriteFileReplacing(FilePath(), Serialize(m_vEntries), true, kNewPrivateFileMode);
}
