/*
 * Reads typed settings from the stored list: Lookup finds the first entry of a name, Text decides
 * whether a missing key raises, and each Get converts the text or falls back to the table's
 * default.
 */
#include "config/Settings.h"

#include "platform/KordaxError.h"
#include "util/IntParse.h"

std::string MissingSettingMessage(std::string_view name) {
    return "Invalid config value: " + std::string(name);
}

const std::string* StoredSettings::Text(const char* name, bool addedWhenMissing) const {
    const std::string* text = Lookup(name);
    // A key that came later has its default wherever it is missing: the store adds it so to every file.
    if (!text && m_eMissing == Missing::Raises && !addedWhenMissing)
        throw KordaxError(MissingSettingMessage(name));
    return text;
}

int32_t StoredSettings::Get(const Setting<int32_t>& setting) const {
    const std::string* text = Text(setting.Name, setting.AddedWhenMissing);
    // Non-numeric text such as "12a" raises from StrToInt even when the key exists.
    return text ? StrToInt(*text) : setting.Default;
}

bool StoredSettings::Get(const Setting<bool>& setting) const {
    // This rule skips Text, so it never raises even when the store raises on missing keys; "abc"
    // reads as on.
    if (setting.Rule == FlagRule::NotTextZero) {
        const std::string* text = Lookup(setting.Name);
        return text ? *text != "0" : setting.Default;
    }
    const std::string* text = Text(setting.Name, setting.AddedWhenMissing);
    if (!text)
        return setting.Default;
    const int32_t number = StrToInt(*text);
    // For the text "2", One gives off and NotZero gives on.
    return setting.Rule == FlagRule::One ? number == 1 : number != 0;
}

std::string StoredSettings::Get(const Setting<std::string>& setting) const {
    const std::string* text = Text(setting.Name, setting.AddedWhenMissing);
    return text ? *text : std::string(setting.Default);
}

const std::string* StoredSettings::Lookup(std::string_view name) const {
    for (const auto& [key, text] : m_vEntries)
        if (key == name)
            return &text;
    return nullptr;
}
