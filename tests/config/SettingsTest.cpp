// The settings schema: its table written out is the shipped file, and each
// kind of key reads and writes its text as the program's readers always have.
#include "ErrorOf.h"
#include "TempAppDir.h"
#include "config/IConfig.h"
#include "config/MeasurementSettings.h"
#include "config/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {
using Missing = StoredSettings::Missing;

std::string ShippedText() {
    std::ifstream in(std::string(KORDAX_SOURCE_DIR) + "/config/KordaxVuraza.cfg", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A reader over one key named "K" holding text, or lacking it (nullopt).
StoredSettings One(const std::optional<std::string>& text, Missing missing = Missing::Raises) {
    return StoredSettings(
        text ? std::vector<StoredSettings::Entry>{{"K", *text}} : std::vector<StoredSettings::Entry>{}, missing);
}

// What a read gives, as text: the value, or the message it raised.
template <typename T>
std::string Read(const StoredSettings& reader, const Setting<T>& setting) {
    std::string result;
    const std::string error = ErrorOf([&] {
        if constexpr (std::is_same_v<T, std::string>)
            result = reader.Get(setting);
        else
            result = std::to_string(reader.Get(setting));
    });
    return error == "(no error)" ? result : error;
}
}  // namespace

TEST(SettingsTest, TheTableWrittenOutIsTheShippedFile) {
    std::vector<IConfig::Entry> defaults;
    for (const SettingInfo& setting : kSettingsInFileOrder)
        defaults.emplace_back(setting.Name, setting.DefaultText());
    EXPECT_EQ(IConfig::Serialize(defaults), ShippedText());
}

TEST(SettingsTest, NumbersAndTextsReadAsStoredOrRaise) {
    constexpr Setting<int32_t> number{"K", 7};
    constexpr Setting<std::string> text{"K", "dflt"};
    const struct {
        std::optional<std::string> stored;
        const char* number;
        const char* text;
    } cases[] = {
        {"27888", "27888", "27888"},
        {"-5", "-5", "-5"},
        {"12a", "'12a' is not a valid integer value", "12a"},
        {"", "'' is not a valid integer value", ""},
        {std::nullopt, "Invalid config value: K", "Invalid config value: K"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(missing)"));
        EXPECT_EQ(Read(One(c.stored), number), c.number);
        EXPECT_EQ(Read(One(c.stored), text), c.text);
    }
    // The command line's reader takes the default for a missing key, and the first of duplicates answers.
    EXPECT_EQ(Read(One(std::nullopt, Missing::ReadsAsDefault), number), "7");
    EXPECT_EQ(Read(One(std::nullopt, Missing::ReadsAsDefault), text), "dflt");
    EXPECT_EQ(Read(StoredSettings({{"K", "a"}, {"K", "b"}}, Missing::Raises), text), "a");
}

// Each flag keeps the reading its readers have always had: the trace's names
// and the proxy authenticate for any number but 0, the trace's first hop and
// the exit options for 1 alone, and the history files unless the text is 0.
TEST(SettingsTest, FlagsReadByTheirRule) {
    constexpr Setting<bool> notZero{"K", false};
    constexpr Setting<bool> one{.Name = "K", .Default = false, .Rule = FlagRule::One};
    constexpr Setting<bool> notTextZero{.Name = "K", .Default = true, .Rule = FlagRule::NotTextZero};
    const std::string noNumber = "'abc' is not a valid integer value";
    const std::string missing = "Invalid config value: K";
    const struct {
        std::optional<std::string> stored;
        std::string notZero, one, notTextZero;
    } cases[] = {
        {"1", "1", "1", "1"},
        {"2", "1", "0", "1"},
        {"-1", "1", "0", "1"},
        {"0", "0", "0", "0"},
        {"abc", noNumber, noNumber, "1"},
        {std::nullopt, missing, missing, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(missing)"));
        EXPECT_EQ(Read(One(c.stored), notZero), c.notZero);
        EXPECT_EQ(Read(One(c.stored), one), c.one);
        EXPECT_EQ(Read(One(c.stored), notTextZero), c.notTextZero);
    }
    EXPECT_EQ(Read(One(std::nullopt, Missing::ReadsAsDefault), one), "0");
    EXPECT_EQ(kTraceResolveNames.Rule, FlagRule::NotZero);
    EXPECT_EQ(kTraceDontResolveFirstHop.Rule, FlagRule::One);
    EXPECT_EQ(kAutoSaveOnExit.Rule, FlagRule::One);
    EXPECT_EQ(kKeepHistoryOnDisk.Rule, FlagRule::NotTextZero);
}

TEST(SettingsTest, PingSettingsComeFromTheFileOrTheDefaults) {
    const StoredSettings file({{"PingTimeOutPing", "500"}, {"PingNumberOfPings", "2"}}, Missing::ReadsAsDefault);
    const PingSettings ping = ReadPingSettings(file);
    EXPECT_EQ(ping.Count, 2);
    EXPECT_EQ(ping.PayloadBytes, 32);
    EXPECT_EQ(ping.TimeOutMs, 500);
    EXPECT_EQ(ErrorOf([] { ReadPingSettings(StoredSettings({}, Missing::Raises)); }),
              "Invalid config value: PingNumberOfPings");
}

// Typed writes put the texts the file has always had; a key the store lacks
// is not created.
TEST(SettingsTest, TypedWritesKeepTheFileAsItWas) {
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", ShippedText());
    IConfig& config = IConfig::Instance();
    config.Set(kWidth, 800);
    config.Set(kMaximized, 1);
    config.Set(kKeepHistoryOnDisk, false);
    config.Set(kLastServerList, "My \"list\"");
    EXPECT_EQ(config.GetString("Width"), "800");
    EXPECT_EQ(config.GetString("Maximized"), "1");
    EXPECT_EQ(config.GetString("KeepHistoryOnDisk"), "0");
    EXPECT_EQ(config.Get(kLastServerList), "My \"list\"");

    // Every key set back to what it reads as writes the shipped file again, byte for byte.
    config.Set(kWidth, 1024);
    config.Set(kMaximized, 0);
    config.Set(kKeepHistoryOnDisk, true);
    config.Set(kLastServerList, "");
    config.Set(kPingTimeOutPing, config.Get(kPingTimeOutPing));
    config.Set(kTraceResolveNames, config.Get(kTraceResolveNames));
    config.Set(kUpdateURL, config.Get(kUpdateURL));
    config.Save();
    EXPECT_EQ(dir.Read("KordaxVuraza.cfg"), ShippedText());

    IConfig::ReleaseInstance();
    dir.Write("KordaxVuraza.cfg", IConfig::Serialize({{"A", "1"}}));
    EXPECT_EQ(ErrorOf([] { IConfig::Instance().Set(kWidth, 1); }), "Invalid config value: Width");
    EXPECT_EQ(ErrorOf([] { IConfig::Instance().Get(kWidth); }), "Invalid config value: Width");
    EXPECT_EQ(IConfig::Instance().Get(kWindowsRunner), "wine");  // added to the older file
}
