#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Every user setting as an ordered list of named text values, read once from
// KordaxVuraza.cfg in the application directory and written back whole. A key
// exists only when the file holds it, except the few keys added after the
// first files: a file without one of them loads with its default, put before
// the launch entries, and saves it. Names compare exactly; with duplicates the
// first entry answers, and all are saved.
class IConfig {
public:
    using Entry = std::pair<std::string, std::string>;

    // The one instance, constructed at the first call. A failed construction
    // propagates and is tried again at the next call.
    static IConfig& Instance();

    // Drops the instance, so the next Instance() reads the file again (tests).
    static void ReleaseInstance();

    // Reads the application directory's settings file and prepares the Servers/ folder.
    IConfig();
    virtual ~IConfig() = default;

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

    const std::vector<Entry>& Entries() const { return m_vEntries; }
    static std::string FilePath();

    // The file's bytes for a list of entries, and the list read back from them.
    static std::string Serialize(const std::vector<Entry>& entries);
    static std::vector<Entry> Parse(const std::string& text);

private:
    const Entry* Find(const std::string& name) const;

    std::vector<Entry> m_vEntries;
};
