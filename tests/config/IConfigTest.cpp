/*
 * These tests drive the IConfig singleton through a temporary application folder: each writes
 * KordaxVuraza.cfg, calls IConfig::Instance() to load it, then checks the entries, lookups, errors
 * and the bytes Save writes back. Parse and Serialize serve as the reference layout, so most
 * expected files are built with ConfigText instead of being spelled out. ReleaseInstance drops the
 * loaded object so that the next Instance call reads the disk again. Loading is expected to add
 * six keys a file lacks, with their defaults, ahead of any launch entries.
 */
#include "TempAppDir.h"
#include "config/IConfig.h"
#include "platform/KordaxError.h"

#include "ErrorOf.h"
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
// Wraps Serialize, so a test that compares saved bytes with ConfigText(x) checks the content and
// order of the entries, not the formatting.
std::string ConfigText(const std::vector<IConfig::Entry>& entries) {
    return IConfig::Serialize(entries);
}

}  // namespace

// This is the only test that spells out the layout: one tab-indented line per entry ending in
// CRLF, no CRLF after the closing tag, and values written between quotes with inner quotes left as
// they are. The empty file gets the six defaults first, then the added entries in call order.
TEST(IConfigTest, SaveWritesExactLayout) {
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", "<CONFIGURATION>\r\n<\\CONFIGURATION>");
    IConfig& config = IConfig::Instance();
    config.AddEntry("Width", "1024");
    config.AddEntry("Empty", "");
    config.AddEntry("Quoted", "say \"hi\"");
    config.Save();
    EXPECT_EQ(dir.Read("KordaxVuraza.cfg"),
              "<CONFIGURATION>\r\n"
              "\t<CONFIG NAME = \"WindowsRunner\">\"wine\"<\\CONFIG>\r\n"  // the defaults of keys the file lacked
              "\t<CONFIG NAME = \"TraceRepeatInterval\">\"1000\"<\\CONFIG>\r\n"
              "\t<CONFIG NAME = \"UpdatePublicKey\">\"\"<\\CONFIG>\r\n"
              "\t<CONFIG NAME = \"MaxUpdateFileMB\">\"512\"<\\CONFIG>\r\n"
              "\t<CONFIG NAME = \"KeepHistoryOnDisk\">\"1\"<\\CONFIG>\r\n"
              "\t<CONFIG NAME = \"EnglishOnly\">\"0\"<\\CONFIG>\r\n"
              "\t<CONFIG NAME = \"Width\">\"1024\"<\\CONFIG>\r\n"
              "\t<CONFIG NAME = \"Empty\">\"\"<\\CONFIG>\r\n"
              "\t<CONFIG NAME = \"Quoted\">\"say \"hi\"\"<\\CONFIG>\r\n"
              "<\\CONFIGURATION>");
}

// Every default key is present, so nothing is added and Entries must equal the file, duplicates
// included. GetString and SetString act on the first "A" only, which is why only expected[0]
// changes and the "second" value survives.
TEST(IConfigTest, RoundTripKeepsOrderAndDuplicates) {
    TempAppDir dir;
    const std::vector<IConfig::Entry> entries = {
        {"A", "1"}, {"B", ""}, {"A", "second"}, {"Q", "a \"quoted\" value"}, {"WindowsRunner", "wine64"},
        {"TraceRepeatInterval", "250"}, {"UpdatePublicKey", "RWQkey"}, {"MaxUpdateFileMB", "64"}, {"KeepHistoryOnDisk", "0"}, {"EnglishOnly", "0"}, {"LaunchName0", "Game"},
    };
    dir.Write("KordaxVuraza.cfg", ConfigText(entries));
    IConfig& config = IConfig::Instance();
    EXPECT_EQ(config.Entries(), entries);
    EXPECT_EQ(config.GetString("A"), "1");
    EXPECT_EQ(config.GetString("B"), "");
    config.SetString("A", "changed");
    config.Save();
    // Released so that Instance rereads what Save wrote instead of returning the object in memory.
    IConfig::ReleaseInstance();
    std::vector<IConfig::Entry> expected = entries;
    expected[0].second = "changed";
    EXPECT_EQ(IConfig::Instance().Entries(), expected);
}

// Loading and saving changes nothing in a file that already has every key:
// the shipped file with launch entries, duplicates, quotes, an empty value
// and bytes that are not UTF-8 comes back byte for byte.
TEST(IConfigTest, AFileSavedUnchangedIsWrittenBackByteForByte) {
    TempAppDir dir;
    // Read in binary mode so the CRLF endings and the non-UTF-8 byte reach the comparison
    // unchanged.
    std::string text = [] {
        std::ifstream in(std::string(KORDAX_SOURCE_DIR) + "/config/KordaxVuraza.cfg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // The inserted Width is a second copy of a key the shipped file already has; the read on the
    // last line must return the first copy, 1024, not 800.
    text.insert(text.rfind("<\\CONFIGURATION>"),
                "\t<CONFIG NAME = \"Width\">\"800\"<\\CONFIG>\r\n"
                "\t<CONFIG NAME = \"LaunchName0\">\"Caf\xE9 \"Kordax\"\"<\\CONFIG>\r\n"
                "\t<CONFIG NAME = \"LaunchPath0\">\"\"<\\CONFIG>\r\n");
    dir.Write("KordaxVuraza.cfg", text);
    IConfig::Instance().Save();
    EXPECT_EQ(dir.Read("KordaxVuraza.cfg"), text);
    EXPECT_EQ(IConfig::Instance().Get(kWidth), 1024);  // the first of the duplicates
}

TEST(IConfigTest, LookupsAndTheirErrors) {
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", ConfigText({{"Port", "27888"},
                                              {"Neg", "-5"},
                                              {"Text", "12a"},
                                              {"LaunchName0", "A"},
                                              {"LaunchPath0", "/a"},
                                              {"LaunchName1", "B"},
                                              {"LaunchPath1", "/b"},
                                              {"LaunchName2", "C"},
                                              {"LaunchPath2", "/c"}}));
    IConfig& config = IConfig::Instance();
    EXPECT_EQ(config.GetInt("Port"), 27888);
    EXPECT_EQ(config.GetInt("Neg"), -5);
    // GetInt takes the whole value: a trailing letter fails, and a leading minus is accepted.
    EXPECT_EQ(ErrorOf([&] { config.GetInt("Text"); }), "'12a' is not a valid integer value");
    // Keys are case-sensitive: "port" is not found even though "Port" exists.
    EXPECT_EQ(ErrorOf([&] { config.GetInt("port"); }), "Invalid config value: port");
    EXPECT_EQ(config.GetStringOrEmpty("LaunchName3"), "");
    EXPECT_EQ(config.GetStringOrEmpty("LaunchName2"), "C");
    EXPECT_EQ(ErrorOf([&] { config.GetString("LaunchName3"); }), "Invalid config value: LaunchName3");
    EXPECT_EQ(ErrorOf([&] { config.SetString("Missing", "x"); }), "Invalid config value: Missing");
    // After SetString fails on an absent key, the key must still be absent.
    EXPECT_EQ(config.GetStringOrEmpty("Missing"), "");  // SetString never creates an entry

    // With no key matching, nothing is cut: 9 entries from the file plus 6 added defaults give 15.
    config.TruncateFrom("NoSuchKey");
    // With the defaults of the runner, the trace's repeat, the update's key and size, the history, the language.
    EXPECT_EQ(config.Entries().size(), 15u);
    // Cutting from the first key starting with "Launch" leaves Port, Neg, Text and the 6 defaults,
    // which were placed before LaunchName0, so EnglishOnly ends the list.
    config.TruncateFrom("Launch");
    ASSERT_EQ(config.Entries().size(), 9u);
    EXPECT_EQ(config.Entries().back().first, "EnglishOnly");
    // AddEntry appends at the end, even for a key name that was just removed.
    config.AddEntry("LaunchName0", "New");
    EXPECT_EQ(config.Entries().back(), IConfig::Entry("LaunchName0", "New"));
}

// The keys that came later (the Windows runner, the update key) are added
// with their defaults, before the launch entries.
TEST(IConfigTest, AnOlderFileLoadsTheRunnerDefaultBeforeItsLaunchEntries) {
    using Entries = std::vector<IConfig::Entry>;
    const IConfig::Entry wine = {"WindowsRunner", "wine"};
    const IConfig::Entry noKey = {"UpdatePublicKey", ""};
    const IConfig::Entry history = {"KeepHistoryOnDisk", "1"};
    const IConfig::Entry largest = {"MaxUpdateFileMB", "512"};
    const IConfig::Entry repeat = {"TraceRepeatInterval", "1000"};
    const IConfig::Entry english = {"EnglishOnly", "0"};
    // Each case pairs a file with what loading must make of it. Without launch entries the
    // defaults are appended; with them they go before the first launch key; keys already present
    // stay in place with their own value, even an empty one, and only the missing ones are added
    // in the fixed order.
    const std::pair<Entries, Entries> cases[] = {
        {{{"A", "1"}}, {{"A", "1"}, wine, repeat, noKey, largest, history, english}},
        {{{"A", "1"}, {"LaunchName0", "Game"}, {"LaunchPath0", "/g/kordax.exe"}},
         {{"A", "1"}, wine, repeat, noKey, largest, history, english, {"LaunchName0", "Game"},
          {"LaunchPath0", "/g/kordax.exe"}}},
        // A value of its own stays, also an empty one (start Windows programs directly).
        {{{"WindowsRunner", ""}, {"A", "1"}, {"UpdatePublicKey", "RWQkey"}, {"KeepHistoryOnDisk", "0"}},
         {{"WindowsRunner", ""}, {"A", "1"}, {"UpdatePublicKey", "RWQkey"}, {"KeepHistoryOnDisk", "0"}, repeat,
          largest, english}},
        {{{"LaunchName0", "Game"}, {"WindowsRunner", "wine64"}},
         {repeat, noKey, largest, history, english, {"LaunchName0", "Game"}, {"WindowsRunner", "wine64"}}},
    };
    // A fresh folder per case; saving right after loading must write exactly the loaded list.
    for (const auto& [file, loaded] : cases) {
        TempAppDir dir;
        dir.Write("KordaxVuraza.cfg", ConfigText(file));
        IConfig& config = IConfig::Instance();
        EXPECT_EQ(config.Entries(), loaded) << ConfigText(file);
        config.Save();
        EXPECT_EQ(dir.Read("KordaxVuraza.cfg"), ConfigText(loaded));
    }
    // Cutting the launch entries keeps it.
    TempAppDir dir;
    // The file holds only launch entries, so the defaults sit before them and survive the cut.
    dir.Write("KordaxVuraza.cfg", ConfigText({{"LaunchName0", "Game"}, {"LaunchPath0", "/g"}}));
    IConfig::Instance().TruncateFrom("Launch");
    EXPECT_EQ(IConfig::Instance().GetString("WindowsRunner"), "wine");
}

TEST(IConfigTest, LoadFailuresLeaveNoInstanceAndAreRetried) {
    TempAppDir dir;
    const std::string path = dir.Path() + "KordaxVuraza.cfg";
    // A missing file fails with the full path in the message.
    EXPECT_EQ(ErrorOf([] { IConfig::Instance(); }), "Could not open file: " + path);

    // Lowercase tags or a missing closing tag give the "config file" message; an unquoted name or
    // value gives the "script file" one.
    const std::pair<std::string, std::string> bad[] = {
        {"<configuration><\\configuration>", "Invalid string in config file !"},
        {"<CONFIGURATION>\r\n\t<CONFIG NAME = \"A\">\"1\"<\\CONFIG>\r\n", "Invalid string in config file !"},
        {"<CONFIGURATION><CONFIG NAME = A>\"1\"<\\CONFIG><\\CONFIGURATION>", "Invalid string in script file !"},
        {"<CONFIGURATION><CONFIG NAME = \"A\">x<\\CONFIG><\\CONFIGURATION>", "Invalid string in script file !"},
    };
    for (const auto& [text, message] : bad) {
        dir.Write("KordaxVuraza.cfg", text);
        // Each failure leaves no instance behind, so the next Instance call parses the new text
        // instead of reporting an old error.
        EXPECT_EQ(ErrorOf([] { IConfig::Instance(); }), message) << text;
    }

    // Text before the opening tag and between entries is skipped.
    dir.Write("KordaxVuraza.cfg", "junk before<CONFIGURATION>\r\n<CONFIG NAME = \"A\">\"1\"<\\CONFIG> junk"
                                  "<\\CONFIGURATION>");
    EXPECT_EQ(IConfig::Instance().GetString("A"), "1");
}

TEST(IConfigTest, ConstructionPreparesServersFolder) {
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", ConfigText({}));
    IConfig::Instance();
    EXPECT_TRUE(fs::is_directory(dir.Path() + "Servers"));
    IConfig::ReleaseInstance();

    // Built after ReleaseInstance, the next instance must delete KordaxVuraza3.htm but keep other
    // files in the folder.
    dir.Write("Servers/KordaxVuraza3.htm", "old");
    dir.Write("Servers/notes.txt", "keep");
    IConfig::Instance();
    EXPECT_FALSE(fs::exists(dir.Path() + "Servers/KordaxVuraza3.htm"));
    EXPECT_TRUE(fs::exists(dir.Path() + "Servers/notes.txt"));
}

TEST(IConfigTest, FailedSaveKeepsOldFileAndSaysSo) {
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", ConfigText({{"A", "1"}}));
    IConfig& config = IConfig::Instance();
    config.SetString("A", "2");
    {
        // While this limit is in scope Save must fail; the block ends it before the file is read
        // back.
        const FileSizeLimit limit(8);
        EXPECT_EQ(ErrorOf([&] { config.Save(); }), "Could not write file: " + dir.Path() + "KordaxVuraza.cfg");
    }
    // The failed save must leave the previous contents, not a partly written file.
    EXPECT_EQ(dir.Read("KordaxVuraza.cfg"), ConfigText({{"A", "1"}}));
}

// The file holds passwords: a save keeps it as private as the user made it,
// and a settings file made anew is for its owner only.
TEST(IConfigTest, SaveKeepsTheModeAndMakesANewFilePrivate) {
    TempAppDir dir;
    const std::string path = dir.Path() + "KordaxVuraza.cfg";
    dir.Write("KordaxVuraza.cfg", ConfigText({{"ProxyPassword", "secret"}}));
    // With umask 022 a plainly created file would get 0644, so a 0600 result shows Save sets the
    // mode itself.
    const mode_t oldMask = ::umask(022);
    auto modeAfterSave = [&] {
        IConfig::Instance().Save();
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    };
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(modeAfterSave(), 0600u);
    ::chmod(path.c_str(), 0640);
    EXPECT_EQ(modeAfterSave(), 0640u);
    fs::remove(path);
    // With the file removed, Save creates it anew and it must still be 0600.
    EXPECT_EQ(modeAfterSave(), 0600u);
    ::umask(oldMask);
    // The file loaded had only ProxyPassword, so the six defaults follow it.
    EXPECT_EQ(dir.Read("KordaxVuraza.cfg"),
              ConfigText({{"ProxyPassword", "secret"}, {"WindowsRunner", "wine"}, {"TraceRepeatInterval", "1000"},
                          {"UpdatePublicKey", ""}, {"MaxUpdateFileMB", "512"}, {"KeepHistoryOnDisk", "1"},
                          {"EnglishOnly", "0"}}));
}

TEST(IConfigTest, ShippedFileHoldsEveryKey) {
    const std::string text = [] {
        std::ifstream in(std::string(KORDAX_SOURCE_DIR) + "/config/KordaxVuraza.cfg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const auto entries = IConfig::Parse(text);
    // Parse followed by Serialize must reproduce the shipped bytes exactly.
    EXPECT_EQ(IConfig::Serialize(entries), text);  // written in the program's own layout
    // std::map's range constructor ignores later duplicates, so each key maps to its first value,
    // as the config lookups do.
    std::map<std::string, std::string> keys(entries.begin(), entries.end());
    for (const char* key :
         {"KordaxFolder", "HomePageBrowser", "PlayStatsLink", "BrowseVexaLink", "BrowsePublicLink", "BrowsePrivateLink",
          "JoinLink", "PingGreenMaxPing", "PingGreenMaxLoss", "PingYellowMaxPing", "PingYellowMaxLoss",
          "PingNumberOfPings", "PingNumberOfBytesInPing", "PingTimeOutPing", "TraceGreenMaxRange", "TraceGreenMaxLoss",
          "TraceYellowMaxRange", "TraceYellowMaxLoss", "TraceNumberOfPings", "TraceNumberOfBytesInPing",
          "TraceTimeOutPing", "TraceMaxHops", "TraceResolveNames", "TraceDontResolveFirstHop", "RetrieveTimeout",
          "DefaultVexaPort", "DefaultPort", "AutoSaveOnExit", "AutoCreateOnExit", "CloseVurazaOnJoin", "ProxyType",
          "ProxyServer", "ProxyPort", "ProxyAuth", "ProxyUserName", "ProxyPassword", "AutoRefreshMode",
          "UseExpressLogin", "StatLoginName", "StatPassword", "JoinStatsLink", "LoginStatsLink", "UpdateURL",
          "UpdateTimeout", "Width", "Height", "Maximized", "PageHeight", "BrowserHeight", "LastServerList",
          "WindowsRunner", "TraceRepeatInterval", "UpdatePublicKey", "MaxUpdateFileMB", "KeepHistoryOnDisk", "EnglishOnly"})
        EXPECT_TRUE(keys.count(key)) << key;
    EXPECT_EQ(keys["PingNumberOfPings"], "4");
    EXPECT_EQ(keys["AutoRefreshMode"], "1");
    EXPECT_EQ(keys["KordaxFolder"], "");
    EXPECT_EQ(keys["WindowsRunner"], "wine");
    // rfind with position 0 matches only at the start, so this checks that each link begins with
    // the loopback address.
    for (const char* url : {"HomePageBrowser", "UpdateURL", "JoinLink", "LoginStatsLink"})
        EXPECT_EQ(keys[url].rfind("http://127.0.0.1", 0), 0u) << url;
}
