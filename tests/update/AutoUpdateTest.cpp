/*
 * Tests the update parsers and path rules: AutoUpdateCurrent reads a current-version file, and
 * AutoUpdateCfg reads an update descriptor into releases. The newest release yields the files to
 * download and delete. The tests also cover how LOCALPATH markers resolve against the program
 * directory, the check that keeps every download inside the staging folder, and the version
 * comparisons and directory lookup used around an update. Each failure is checked by the exact
 * message ErrorOf returns, and "(no error)" means the call returned normally. The program
 * directory given to AutoUpdateCfg decides the local paths and, with the staging folder appended,
 * where downloads land.
 */
#include "ErrorOf.h"
#include "update/AutoUpdate.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
const std::string kProgramDir = "/opt/kordax/";
// The staging folder is a subfolder of the program directory, so a download path equal to
// kProgramDir must still be refused below.
const std::string kStaging = kProgramDir + "zIvirArazavTmp/";

// Wraps a raw VALUE body in a current-version file, so the body can be given quoted or unquoted to
// reach either parse error.
std::string Current(const std::string& value) {
    return "<CURRENT NAME = \"Kordax Rarizu\", EXENAME = \"KordaxVuraza.exe\">\r\n\t<VALUE>" + value +
           "<\\VALUE>\r\n<\\CURRENT>\r\n";
}

// Three releases, newest first, with every kind of entry in the newest.
const std::string kDescriptor =
    "<AUTOUPDATE NAME = \"Kordax Rarizu\", EXENAME = \"KordaxVuraza.exe\", MAXWAIT = \"INFINITE\">\r\n"
    "\t<VERSION NAME = \"3.2.0.0\", RELEASEDATE = \"December 2026\">\r\n"
    "\t\t<VALUE NAME = \"Info\">\"Route tracing\"<\\VALUE>\r\n"
    "\t\t<VALUE NAME = \"info\">\"skipped: commands keep their case\"<\\VALUE>\r\n"
    "\t\t<VALUE NAME = \"AddFile\", WWWPATH = \"http://u/\", LOCALPATH = \"APPPATH\">\"KordaxVuraza\"<\\VALUE>\r\n"
    "\t\t<VALUE NAME = \"AddFile\", WWWPATH = \"http://u/s/\", LOCALPATH = \"APPPATH\\Servers\\\">\"x.htm\"<\\VALUE>\r\n"
    "\t\t<VALUE NAME = \"DelFile\", LOCALPATH = \"APPPATH\">\"old.dll\"<\\VALUE>\r\n"
    "\t\t<VALUE NAME = \"ExtUpdater\", WWWPATH = \"http://u/x/\", MAXWAIT = \"30\">\"fix.sh\"<\\VALUE>\r\n"
    "\t\t<VALUE NAME = \"Info\">\"Faster lists\"<\\VALUE>\r\n"
    "\t<\\VERSION>\r\n"
    "\t<VERSION NAME = \"3.1.0.0\", RELEASEDATE = \"June 2026\">\r\n"
    "\t\t<VALUE NAME = \"Info\">\"Proxies\"<\\VALUE>\r\n"
    "\t<\\VERSION>\r\n"
    "\t<VERSION NAME = \"3.0.0.0\", RELEASEDATE = \"May 2026\">\r\n"
    "\t<\\VERSION>\r\n"
    "<\\AUTOUPDATE>\r\n";

// Builds a descriptor root whose MAXWAIT is supplied by the caller, so a missing MAXWAIT can be
// tested by passing no attributes.
std::string Root(const std::string& attributes, const std::string& body = {}) {
    return "<AUTOUPDATE NAME = \"K\", EXENAME = \"k.exe\"" + attributes + ">\r\n" + body + "<\\AUTOUPDATE>";
}

void ExpectFile(const AutoUpdateFile& f, const std::string& name, const std::string& www, const std::string& download,
                const std::string& local, int32_t maxWait) {
    EXPECT_EQ(f.m_sFileName, name);
    EXPECT_EQ(f.m_sWwwPath, www) << name;
    EXPECT_EQ(f.m_sDownloadPath, download) << name;
    EXPECT_EQ(f.m_sLocalPath, local) << name;
    EXPECT_EQ(f.m_nMaxWait, maxWait) << name;
}
}  // namespace

TEST(AutoUpdateTest, CurrentVersionFile) {
    AutoUpdateCurrent current;
    current.Parse(Current("\"1.2.0.4\""));
    EXPECT_EQ(current.GetName(), "Kordax Rarizu");
    EXPECT_EQ(current.GetExeName(), "KordaxVuraza.exe");
    EXPECT_EQ(current.GetVersion(), "1.2.0.4");

    // An unquoted value fails with the script-file message, while a wrong element layout, a
    // missing VALUE or an empty text fails with the version-file message.
    const std::pair<std::string, std::string> bad[] = {
        {Current("1"), "Invalid string in script file !"},
        {"<VALUE>\"1.0\"<\\VALUE>", "Invalid string in version file !"},
        {"<CURRENT NAME = \"K\">\r\n<\\CURRENT>", "Invalid string in version file !"},
        {"<CURRENT>\"1.0\"<\\VALUE><\\CURRENT>", "Invalid string in version file !"},
        {"", "Invalid string in version file !"},
    };
    for (const auto& [text, message] : bad)
        EXPECT_EQ(ErrorOf([&] { AutoUpdateCurrent().Parse(text); }), message) << text;
}

TEST(AutoUpdateTest, DescriptorReleasesAndFiles) {
    AutoUpdateCfg cfg("http://site/update/", kProgramDir);
    cfg.Parse(kDescriptor);
    EXPECT_EQ(cfg.m_sText, kDescriptor);
    EXPECT_EQ(cfg.GetName(), "Kordax Rarizu");
    EXPECT_EQ(cfg.GetExeName(), "KordaxVuraza.exe");
    // MAXWAIT "INFINITE" is stored as -1, the same value files without their own wait carry below.
    EXPECT_EQ(cfg.m_nMaxWait, -1);
    EXPECT_EQ(cfg.GetVersion(), "3.2.0.0");
    ASSERT_EQ(cfg.m_vVersions.size(), 3u);
    EXPECT_EQ(cfg.m_vVersions[1]->m_sName, "3.1.0.0");
    EXPECT_EQ(cfg.m_vVersions[1]->m_sReleaseDate, "June 2026");
    EXPECT_TRUE(cfg.m_vVersions[2]->m_vInfo.empty());

    const AutoUpdateVersion& latest = cfg.GetLatestVersion();
    EXPECT_EQ(latest.m_sReleaseDate, "December 2026");
    // Only the two "Info" entries count: the lowercase "info" is skipped, so value names are
    // matched with their case.
    EXPECT_EQ(latest.m_vInfo, (std::vector<std::string>{"Route tracing", "Faster lists"}));
    ASSERT_EQ(latest.m_vDelFiles.size(), 1u);
    // A deleted file has no web or download path; its LOCALPATH "APPPATH" resolves to the program
    // directory itself.
    ExpectFile(latest.m_vDelFiles[0], "old.dll", "", "", kProgramDir, -1);

    const auto list = latest.GetDownloadList();
    ASSERT_EQ(list.size(), 4u);
    // The first entry is not in the descriptor: it is always the updater executable, fetched from
    // the site URL given to AutoUpdateCfg straight into the staging folder.
    ExpectFile(list[0], "zIvirArazav.exe", "http://site/update/", kStaging, "", -1);
    ExpectFile(list[1], "KordaxVuraza", "http://u/", kStaging + "Files/", kProgramDir, -1);
    // The folder after the marker is repeated under the staging "Files/" folder, so
    // "APPPATH\Servers\" downloads to kStaging + "Files/Servers/" and installs to kProgramDir +
    // "Servers/".
    ExpectFile(list[2], "x.htm", "http://u/s/", kStaging + "Files/Servers/", kProgramDir + "Servers/", -1);
    // An ExtUpdater goes to the staging root with no local path and keeps its own MAXWAIT of 30
    // instead of the root's -1.
    ExpectFile(list[3], "fix.sh", "http://u/x/", kStaging, "", 30);
    EXPECT_EQ(ErrorOf([&] { CheckDownloadPaths(list, cfg.StagingDir()); }), "(no error)");

    // Oldest first is still read in file order: the first release counts as the latest.
    AutoUpdateCfg reversed("u/", kProgramDir);
    // The version numbers are never compared here, so "1.0" is reported even though "2.0" is
    // higher.
    reversed.Parse(Root(", MAXWAIT = \"30\"", "<VERSION NAME = \"1.0\"><\\VERSION><VERSION NAME = \"2.0\"><\\VERSION>"));
    EXPECT_EQ(reversed.m_nMaxWait, 30);
    EXPECT_EQ(reversed.GetVersion(), "1.0");
}

TEST(AutoUpdateTest, DescriptorFailures) {
    const std::pair<std::string, std::string> cases[] = {
        {"<CURRENT><\\CURRENT>", "Invalid string in update file !"},
        {Root(""), "'' is not a valid integer value"},
        {Root(", MAXWAIT = \"forever\""), "'forever' is not a valid integer value"},
        {Root(", MAXWAIT = \"INFINITE\"", "<VERSION NAME = \"1\"><VALUE NAME = \"Info\">x<\\VALUE><\\VERSION>"),
         "Invalid string in script file !"},
        {Root(", MAXWAIT = \"INFINITE\"",
              "<VERSION NAME = \"1\"><VALUE NAME = \"ExtUpdater\", MAXWAIT = \"soon\">\"a\"<\\VALUE><\\VERSION>"),
         "'soon' is not a valid integer value"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(ErrorOf([&] { AutoUpdateCfg("u/", kProgramDir).Parse(text); }), message) << text;

    // A descriptor with no releases still parses; the error appears only when the latest release
    // is asked for.
    AutoUpdateCfg empty("u/", kProgramDir);
    empty.Parse(Root(", MAXWAIT = \"INFINITE\""));
    EXPECT_EQ(ErrorOf([&] { empty.GetLatestVersion(); }), "No versions defined in cfg file !");
}

TEST(AutoUpdateTest, LocalPaths) {
    const std::pair<std::string, std::string> cases[] = {
        {"APPPATH", "/base/"},
        {"APPPATH\\Servers\\", "/base/Servers/"},
        {"APPPATHServers/", "/base/Servers/"},
        {"C:\\APPPATH\\a\\", "/base/a/"},  // text before the marker is dropped
        {"D:\\Games\\", "D:/Games/"},      // no marker: unchanged, but for the separator
        {"", ""},
    };
    for (const auto& [path, resolved] : cases)
        EXPECT_EQ(ResolveLocalPath(path, "/base/"), resolved) << path;
}

// An update site must not be able to write anywhere but the staging folder.
TEST(AutoUpdateTest, DownloadsStayInsideTheStagingFolder) {
    struct Case {
        std::string name;
        std::string downloadPath;
        std::string message;  // empty: accepted
    } cases[] = {
        {"a.exe", kStaging, ""},
        {"a.exe", kStaging + "Files/sub/", ""},
        {"..", kStaging, "Unsafe file name in update file: .. !"},
        {"../a", kStaging, "Unsafe file name in update file: ../a !"},
        {"sub/a", kStaging, "Unsafe file name in update file: sub/a !"},
        {"sub\\a", kStaging, "Unsafe file name in update file: sub\\a !"},
        {"", kStaging, "Unsafe file name in update file:  !"},
        {"a", kStaging + "Files/../../", "Unsafe local path in update file: " + kStaging +
                                             "Files/../../ (files may only go into " + kStaging + ") !"},
        {"a", "/etc/", "Unsafe local path in update file: /etc/ (files may only go into " + kStaging + ") !"},
        {"a", kProgramDir, "Unsafe local path in update file: " + kProgramDir + " (files may only go into " +
                               kStaging + ") !"},
    };
    for (const auto& c : cases) {
        // The braces fill an AutoUpdateFile in the order name, web path, download path, local path
        // and wait, which is the order ExpectFile checks.
        const std::string error = ErrorOf([&] { CheckDownloadPaths({{c.name, "http://u/", c.downloadPath, "", -1}}, kStaging); });
        EXPECT_EQ(error, c.message.empty() ? "(no error)" : c.message) << c.name << " in " << c.downloadPath;
    }
    // A LOCALPATH climbing out through ".." is caught once resolved.
    AutoUpdateCfg cfg("http://u/", kProgramDir);
    // "APPPATH..\..\" resolves to kProgramDir + "../../", so the derived download path climbs out
    // of the staging "Files/" folder.
    cfg.Parse(Root(", MAXWAIT = \"INFINITE\"",
                   "<VERSION NAME = \"9\"><VALUE NAME = \"AddFile\", WWWPATH = \"http://u/\", "
                   "LOCALPATH = \"APPPATH..\\..\\\">\"a\"<\\VALUE><\\VERSION>"));
    EXPECT_NE(ErrorOf([&] { CheckDownloadPaths(cfg.GetLatestVersion().GetDownloadList(), cfg.StagingDir()); }),
              "(no error)");
}

TEST(AutoUpdateTest, VersionComparison) {
    struct Case {
        std::string installed, other;
        bool atLeast;
    } cases[] = {
        {"1.2.0.3", "1.2.0.3", true}, {"1.2.0.3", "1.10.0.0", false}, {"1.2.0.3", "1.2", true},
        {"1.10.0.0", "1.9.9.9", true}, {"1.2.0.3", "1.2.0.4", false}, {"2", "1.5", true},
        {"1.2.0.3.7", "1.2.0.3", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionAtLeast(c.installed, c.other), c.atLeast) << c.installed << " vs " << c.other;
    // VersionAtLeast raises an out-of-bounds error naming index 2 when it needs a third component
    // that "1.2" lacks.
    EXPECT_EQ(ErrorOf([] { VersionAtLeast("1.2", "1.2.0.1"); }), "List index out of bounds (2)");
    EXPECT_EQ(ErrorOf([] { VersionAtLeast("Not Available", "1.0"); }), "'Not Available' is not a valid integer value");
    EXPECT_EQ(ErrorOf([] { VersionAtLeast("1.0", "1.x"); }), "'x' is not a valid integer value");

    // The freshness check's order: missing components count as 0, either side.
    const std::tuple<std::string, std::string, int> order[] = {
        {"3.0", "3.0.0.0", 0},  {"3.0.0.0", "3.0", 0},      {"3.0.1", "3.0.0.9", 1},
        {"2.9.0.0", "3.0", -1}, {"3.0.0.10", "3.0.0.9", 1}, {"1.2.0.3.7", "1.2.0.3", 1},
    };
    for (const auto& [a, b, result] : order)
        EXPECT_EQ(CompareVersions(a, b), result) << a << " vs " << b;
    EXPECT_EQ(ErrorOf([] { CompareVersions("3.0", "Not Available"); }), "'Not Available' is not a valid integer value");
}

TEST(AutoUpdateTest, InstalledVersionTextAndProgramDirectory) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"1.2.0.3", "1.2.0.4", "1.2.0.3"}, {"1.2.0.3", "1.2", "1.2"}, {"1.2.0.3", "2", "1"},
        {"1.2.0.3", "1.2.0", "1.2.0"},     {"1.2", "1.2.0", "1.2"},   {"3.0.0.0", "3.0.0.0.1", "3.0.0.0"},
    };
    for (const auto& [installed, reference, shown] : cases)
        EXPECT_EQ(GetInstalledVersionText(installed, reference), shown) << installed << " beside " << reference;

    ::setenv("KORDAX_APP_DIR", "/opt/k/zIvirArazavTmp/Files/zIvirArazavTmp/", 1);
    EXPECT_EQ(GetUpdateAppDir(), "/opt/k/zIvirArazavTmp/Files/");
    ::setenv("KORDAX_APP_DIR", "/opt/k", 1);
    // A trailing separator is added when the path has none.
    EXPECT_EQ(GetUpdateAppDir(), "/opt/k/");
    ::unsetenv("KORDAX_APP_DIR");
}
