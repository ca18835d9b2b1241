#pragma once

#include "config/Settings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Every user setting as an ordered list of named text values, read once from
// KordaxVuraza.cfg in the application directory and written back whole. A key
// exists only when the file holds it, except the keys of the schema marked
// AddedWhenMissing: a file without one of them loads with its default, put
// before the launch entries, and saves it. Names compare exactly; with
// duplicates the first entry answers, and all are saved. Get and Set read and
// write the schema's keys typed (config/Settings.h); a missing key raises
// "Invalid config value: NAME" there as in GetInt and GetString.
class IConfig : public StoredSettings {
public:
    // The one instance, constructed at the first call. A failed construction
    // propagates and is tried again at the next call.
    static IConfig& Instance();

    // Drops the instance, so the next Instance() reads the file again (tests).
    static void ReleaseInstance();

    // Reads the application directory's settings file and prepares the Servers/ folder.
    IConfig();

    void Set(const Setting<int32_t>& setting, int32_t value);
    void Set(const Setting<bool>& setting, bool on);  // "1" or "0"
    void Set(const Setting<std::string>& setting, const std::string& value);

    // By name: the launch entries, and the texts the options dialog edits.
    int32_t GetInt(const std::string& name) const;
    std::string GetString(const std::string& name) const;
    std::string GetStringOrEmpty(const std::string& name) const;
    void SetString(const std::string& name, const std::string& value);
    void AddEntry(const std::string& name, const std::string& value);
    // Erases the first entry whose name contains text, and every entry after it.
    void TruncateFrom(const std::string& text);
    // Replaces the file with the whole list; "Could not write file: " + path on failure.
    void Save() const;

    // Runs the options dialog over this store; true (after saving) when it was confirmed.
    // Defined by the GUI library.
    bool ShowOptions();

    static std::string FilePath();

    // The file's bytes for a list of entries, and the list read back from them.
    static std::string Serialize(const std::vector<Entry>& entries);
    static std::vector<Entry> Parse(const std::string& text);
};
