#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every key of KordaxVuraza.cfg, declared once: its name, the kind of value
// its text holds and its default; its place in kSettingsInFileOrder is where
// the shipped file has it. Readers and writers go through these constants, so
// a key's name is spelt nowhere else. Launch entries ("LaunchName0",
// "LaunchPath0", ...) are numbered and not part of the table.

// How a flag's stored text reads as on. The program's readers have always
// read their flags in one of these ways, and each flag keeps its own.
enum class FlagRule : uint8_t {
    NotZero,      // a whole number other than 0 ("2" is on); a text that is no number raises
    One,          // the whole number 1 ("2" is off); a text that is no number raises
    NotTextZero,  // any text but "0"; never raises, and a missing key reads as its default
};

// What a default is written as in the table: a text key's is a literal.
template <typename T>
struct SettingDefault {
    using Type = T;
};
template <>
struct SettingDefault<std::string> {
    using Type = std::string_view;
};

// One key. T is what a reader gets: int32_t (a whole number, written in
// decimal), bool (a flag, written 1 or 0) or std::string (the text as stored).
template <typename T>
struct Setting {
    const char* Name;
    typename SettingDefault<T>::Type Default;
    // A key that came after the first settings files: the store adds it with
    // its default, before the launch entries, to a file that lacks it. A file
    // without one of the other keys fails the readers of that key.
    bool AddedWhenMissing = false;
    FlagRule Rule = FlagRule::NotZero;  // flags only
};

// Game Setup
inline constexpr Setting<std::string> kKordaxFolder{"KordaxFolder", ""};
inline constexpr Setting<std::string> kWindowsRunner{
    .Name = "WindowsRunner", .Default = "wine", .AddedWhenMissing = true};
inline constexpr Setting<std::string> kHomePageBrowser{"HomePageBrowser", "http://127.0.0.1:8080/"};
inline constexpr Setting<std::string> kPlayStatsLink{"PlayStatsLink", "http://127.0.0.1:8080/stats.asp"};
inline constexpr Setting<std::string> kBrowseVexaLink{"BrowseVexaLink", "http://127.0.0.1:8080/browse_vexa.asp"};
inline constexpr Setting<std::string> kBrowsePublicLink{"BrowsePublicLink", "http://127.0.0.1:8080/browse_pub.asp"};
inline constexpr Setting<std::string> kBrowsePrivateLink{"BrowsePrivateLink", "http://127.0.0.1:8080/browse_pri.asp"};
inline constexpr Setting<std::string> kJoinLink{"JoinLink", "http://127.0.0.1:8080/joinx_pub.joi?rid="};
// Ping Options: a row's colour, then the series each ping sends.
inline constexpr Setting<int32_t> kPingGreenMaxPing{"PingGreenMaxPing", 100};
inline constexpr Setting<int32_t> kPingGreenMaxLoss{"PingGreenMaxLoss", 10};
inline constexpr Setting<int32_t> kPingYellowMaxPing{"PingYellowMaxPing", 200};
inline constexpr Setting<int32_t> kPingYellowMaxLoss{"PingYellowMaxLoss", 30};
inline constexpr Setting<int32_t> kPingNumberOfPings{"PingNumberOfPings", 4};
inline constexpr Setting<int32_t> kPingNumberOfBytesInPing{"PingNumberOfBytesInPing", 32};
inline constexpr Setting<int32_t> kPingTimeOutPing{"PingTimeOutPing", 1000};
// Trace Options
inline constexpr Setting<int32_t> kTraceGreenMaxRange{"TraceGreenMaxRange", 50};
inline constexpr Setting<int32_t> kTraceGreenMaxLoss{"TraceGreenMaxLoss", 10};
inline constexpr Setting<int32_t> kTraceYellowMaxRange{"TraceYellowMaxRange", 100};
inline constexpr Setting<int32_t> kTraceYellowMaxLoss{"TraceYellowMaxLoss", 30};
inline constexpr Setting<int32_t> kTraceNumberOfPings{"TraceNumberOfPings", 4};
inline constexpr Setting<int32_t> kTraceNumberOfBytesInPing{"TraceNumberOfBytesInPing", 32};
inline constexpr Setting<int32_t> kTraceTimeOutPing{"TraceTimeOutPing", 1000};
inline constexpr Setting<int32_t> kTraceMaxHops{"TraceMaxHops", 30};
inline constexpr Setting<bool> kTraceResolveNames{"TraceResolveNames", true};
inline constexpr Setting<bool> kTraceDontResolveFirstHop{
    .Name = "TraceDontResolveFirstHop", .Default = false, .Rule = FlagRule::One};
// A repeating trace starts a cycle at most once per this many ms (read as at least 100).
inline constexpr Setting<int32_t> kTraceRepeatInterval{
    .Name = "TraceRepeatInterval", .Default = 1000, .AddedWhenMissing = true};
// Misc
inline constexpr Setting<int32_t> kRetrieveTimeout{"RetrieveTimeout", 10};  // seconds
inline constexpr Setting<int32_t> kDefaultVexaPort{"DefaultVexaPort", 27888};
inline constexpr Setting<int32_t> kDefaultPort{"DefaultPort", 0};  // the local UDP port; 0: any
inline constexpr Setting<bool> kAutoSaveOnExit{.Name = "AutoSaveOnExit", .Default = false, .Rule = FlagRule::One};
inline constexpr Setting<bool> kAutoCreateOnExit{.Name = "AutoCreateOnExit", .Default = false, .Rule = FlagRule::One};
inline constexpr Setting<bool> kCloseVurazaOnJoin{.Name = "CloseVurazaOnJoin", .Default = false, .Rule = FlagRule::One};
// Proxy
inline constexpr Setting<int32_t> kProxyType{"ProxyType", 0};  // the index in the dialog's list of types
inline constexpr Setting<std::string> kProxyServer{"ProxyServer", ""};
inline constexpr Setting<int32_t> kProxyPort{"ProxyPort", 1080};
inline constexpr Setting<bool> kProxyAuth{"ProxyAuth", false};
inline constexpr Setting<std::string> kProxyUserName{"ProxyUserName", ""};
inline constexpr Setting<std::string> kProxyPassword{"ProxyPassword", ""};
// 0: one ICMP ping and one game query per refresh, 1: the game query alone.
inline constexpr Setting<int32_t> kAutoRefreshMode{"AutoRefreshMode", 1};
// Stat Games
inline constexpr Setting<bool> kUseExpressLogin{"UseExpressLogin", false};
inline constexpr Setting<std::string> kStatLoginName{"StatLoginName", ""};
inline constexpr Setting<std::string> kStatPassword{"StatPassword", ""};
inline constexpr Setting<std::string> kJoinStatsLink{"JoinStatsLink", "http://127.0.0.1:8080/joinx_pub.joi?rid="};
inline constexpr Setting<std::string> kLoginStatsLink{"LoginStatsLink", "http://127.0.0.1:8080/login.asp"};
// Updates
inline constexpr Setting<std::string> kUpdateURL{"UpdateURL", "http://127.0.0.1:8080/update/"};
inline constexpr Setting<int32_t> kUpdateTimeout{"UpdateTimeout", 10};  // seconds
// No key: only update files fetched over https are trusted.
inline constexpr Setting<std::string> kUpdatePublicKey{
    .Name = "UpdatePublicKey", .Default = "", .AddedWhenMissing = true};
// The largest file an update may fetch, in MB.
inline constexpr Setting<int32_t> kMaxUpdateFileMB{.Name = "MaxUpdateFileMB", .Default = 512, .AddedWhenMissing = true};
// Every server's measurements are kept in a history file per list.
inline constexpr Setting<bool> kKeepHistoryOnDisk{
    .Name = "KeepHistoryOnDisk", .Default = true, .AddedWhenMissing = true, .Rule = FlagRule::NotTextZero};
// The window speaks English whatever the desktop's language (read at start).
inline constexpr Setting<bool> kEnglishOnly{
    .Name = "EnglishOnly", .Default = false, .AddedWhenMissing = true, .Rule = FlagRule::NotTextZero};
// The window as it was left.
inline constexpr Setting<int32_t> kWidth{"Width", 1024};
inline constexpr Setting<int32_t> kHeight{"Height", 750};
inline constexpr Setting<int32_t> kMaximized{"Maximized", 0};  // 1 when it was; read as a number
inline constexpr Setting<int32_t> kPageHeight{"PageHeight", 300};
inline constexpr Setting<int32_t> kBrowserHeight{"BrowserHeight", 60};
inline constexpr Setting<std::string> kLastServerList{"LastServerList", ""};

// A key of the table whatever its kind.
struct SettingInfo {
    enum class Kind : uint8_t { Number, Flag, Text };

    // Made from any Setting, so that keys of every kind can be listed together.
    constexpr SettingInfo(const Setting<int32_t>& s)
        : Name(s.Name), Type(Kind::Number), Number(s.Default), AddedWhenMissing(s.AddedWhenMissing) {}
    constexpr SettingInfo(const Setting<bool>& s)
        : Name(s.Name), Type(Kind::Flag), Number(s.Default ? 1 : 0), AddedWhenMissing(s.AddedWhenMissing) {}
    constexpr SettingInfo(const Setting<std::string>& s)
        : Name(s.Name), Type(Kind::Text), Text(s.Default), AddedWhenMissing(s.AddedWhenMissing) {}

    // The default as the file holds it.
    std::string DefaultText() const { return Type == Kind::Text ? std::string(Text) : std::to_string(Number); }

    const char* Name;
    Kind Type;
    int32_t Number = 0;     // numbers, and flags as 1 or 0
    std::string_view Text;  // texts
    bool AddedWhenMissing;
};

// The numbered keys of launch entry n, "LaunchName" + n and "LaunchPath" + n.
inline constexpr std::string_view kLaunchNamePrefix = "LaunchName";
inline constexpr std::string_view kLaunchPathPrefix = "LaunchPath";
enum class LaunchPart : uint8_t { Name, Path };
inline std::string LaunchKey(LaunchPart part, int n) {
    return std::string(part == LaunchPart::Name ? kLaunchNamePrefix : kLaunchPathPrefix) + std::to_string(n);
}

// Every key in the order of the shipped settings file, which is the table's
// defaults written out (a test holds the two together).
inline constexpr SettingInfo kSettingsInFileOrder[] = {
    kKordaxFolder,
    kWindowsRunner,
    kHomePageBrowser,
    kPlayStatsLink,
    kBrowseVexaLink,
    kBrowsePublicLink,
    kBrowsePrivateLink,
    kJoinLink,
    kPingGreenMaxPing,
    kPingGreenMaxLoss,
    kPingYellowMaxPing,
    kPingYellowMaxLoss,
    kPingNumberOfPings,
    kPingNumberOfBytesInPing,
    kPingTimeOutPing,
    kTraceGreenMaxRange,
    kTraceGreenMaxLoss,
    kTraceYellowMaxRange,
    kTraceYellowMaxLoss,
    kTraceNumberOfPings,
    kTraceNumberOfBytesInPing,
    kTraceTimeOutPing,
    kTraceMaxHops,
    kTraceResolveNames,
    kTraceDontResolveFirstHop,
    kTraceRepeatInterval,
    kRetrieveTimeout,
    kDefaultVexaPort,
    kDefaultPort,
    kAutoSaveOnExit,
    kAutoCreateOnExit,
    kCloseVurazaOnJoin,
    kProxyType,
    kProxyServer,
    kProxyPort,
    kProxyAuth,
    kProxyUserName,
    kProxyPassword,
    kAutoRefreshMode,
    kUseExpressLogin,
    kStatLoginName,
    kStatPassword,
    kJoinStatsLink,
    kLoginStatsLink,
    kUpdateURL,
    kUpdateTimeout,
    kUpdatePublicKey,
    kMaxUpdateFileMB,
    kKeepHistoryOnDisk,
    kEnglishOnly,
    kWidth,
    kHeight,
    kMaximized,
    kPageHeight,
    kBrowserHeight,
    kLastServerList,
};

namespace settings_detail {
consteval bool NamesAreUnique() {
    for (size_t i = 0; i < std::size(kSettingsInFileOrder); ++i)
        for (size_t k = i + 1; k < std::size(kSettingsInFileOrder); ++k)
            if (std::string_view(kSettingsInFileOrder[i].Name) == kSettingsInFileOrder[k].Name)
                return false;
    return true;
}
}  // namespace settings_detail
static_assert(settings_detail::NamesAreUnique(), "a key is listed twice");

// The settings as a list of named texts, in the file's order, read typed
// through the schema: the store (IConfig) is one, the command line's
// read-only copy of the file another. A number is read as StrToInt reads it
// ("'12a' is not a valid integer value"), a flag by its rule, a text as
// stored. With duplicates the first entry answers.
class StoredSettings {
public:
    using Entry = std::pair<std::string, std::string>;

    // What a key the list lacks reads as.
    enum class Missing : uint8_t {
        Raises,  // MissingSettingMessage (flags with FlagRule::NotTextZero and keys added when missing excepted)
        ReadsAsDefault,  // the table's default
    };

    StoredSettings(std::vector<Entry> entries, Missing missing) : m_vEntries(std::move(entries)), m_eMissing(missing) {}

    int32_t Get(const Setting<int32_t>& setting) const;
    bool Get(const Setting<bool>& setting) const;
    std::string Get(const Setting<std::string>& setting) const;

    // True when the list holds the key.
    bool Holds(std::string_view name) const { return Lookup(name) != nullptr; }

    const std::vector<Entry>& Entries() const { return m_vEntries; }

protected:
    // The text of the first entry of that name; nullptr when there is none.
    const std::string* Lookup(std::string_view name) const;
    std::vector<Entry>& ChangeEntries() { return m_vEntries; }

private:
    // The key's text; nullptr for a missing key that reads as its default.
    const std::string* Text(const char* name, bool addedWhenMissing) const;

    std::vector<Entry> m_vEntries;
    Missing m_eMissing;
};

// "Invalid config value: NAME", the message of a key the store lacks.
std::string MissingSettingMessage(std::string_view name);
