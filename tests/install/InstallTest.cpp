// cmake --install into a temporary prefix: the tree a packager or a user
// gets, its desktop files checked by the freedesktop tools, and the installed
// program started on the settings it was shipped with.
#include "TempAppDir.h"
#include "query/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kLongMs = 120000;  // safety nets only
constexpr const char* kId = "org.kordax.rarizu";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const std::string& path) {
    const std::string head = ReadAll(path).substr(0, 24);
    if (head.size() < 24 || head.compare(1, 3, "PNG") != 0)
        return {0, 0};
    auto be = [&](size_t at) {
        return (uint8_t(head[at]) << 24) | (uint8_t(head[at + 1]) << 16) | (uint8_t(head[at + 2]) << 8) |
               uint8_t(head[at + 3]);
    };
    return {int(be(16)), int(be(20))};
}

bool Installed(const std::string& tool) {
    for (const char* dir : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"})
        if (::access((dir + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

class InstallTest : public ::testing::Test {
protected:
    // One install for every test here.
    static void SetUpTestSuite() {
        s_root = new TempAppDir;
        s_prefix = s_root->Path() + "prefix";
        s_code = ChildProcess::Run({KORDAX_CMAKE, "--install", KORDAX_BUILD_DIR, "--prefix", s_prefix}, s_out,
                                   s_err, kLongMs);
    }
    static void TearDownTestSuite() {
        delete s_root;
        s_root = nullptr;
    }
    void SetUp() override { ASSERT_EQ(s_code, 0) << s_out << s_err; }

    static std::string Programs() { return s_prefix + "/lib/kordax-rarizu/"; }

    static TempAppDir* s_root;
    static std::string s_prefix, s_out, s_err;
    static int s_code;
};
TempAppDir* InstallTest::s_root = nullptr;
std::string InstallTest::s_prefix, InstallTest::s_out, InstallTest::s_err;
int InstallTest::s_code = -1;

// Starts the installed program as a user would, from bin/, headless, and
// waits until it has read its settings: it then makes Servers/ beside them.
// The install note of a first start keeps it open until it is ended here.
void StartAndAwaitSettings(const std::vector<std::string>& asUser, const std::string& home,
                           const std::string& appDir, const std::string& prefix) {
    std::vector<std::string> argv{"/usr/bin/env", "-u", "KORDAX_APP_DIR", "QT_QPA_PLATFORM=offscreen",
                                  "QTWEBENGINE_DISABLE_SANDBOX=1", "HOME=" + home,
                                  "XDG_CONFIG_HOME=" + home + "config", "XDG_RUNTIME_DIR=" + home + "runtime",
                                  "TMPDIR=" + home};
    argv.insert(argv.end(), asUser.begin(), asUser.end());
    argv.push_back(prefix + "/bin/KordaxVuraza");
    ChildProcess program(argv);
    int code = 0;
    for (int waited = 0; waited < int(kLongMs) && !fs::is_directory(appDir + "Servers"); waited += 20)
        if (program.Wait(20, code))
            break;
    EXPECT_TRUE(fs::is_directory(appDir + "Servers")) << program.Out() << program.Err();
}

// A folder for one user's files, owned by that user (uid -1: ours).
std::string UserHome(const TempAppDir& root, const std::string& name, int uid) {
    const std::string home = root.Path() + name + "/";
    fs::create_directories(home + "runtime");
    ::chmod((home + "runtime").c_str(), 0700);
    if (uid < 0)
        return home;
    for (const std::string& path : {home, home + "runtime"})
        EXPECT_EQ(::chown(path.c_str(), uid_t(uid), gid_t(uid)), 0) << path;
    return home;
}
}  // namespace

TEST_F(InstallTest, TreeHoldsTheProgramsSettingsDesktopEntryMetadataAndIcons) {
    for (const std::string program : {"KordaxVuraza", "rarizu"}) {
        EXPECT_EQ(::access((Programs() + program).c_str(), X_OK), 0) << program;
        const fs::path link = s_prefix + "/bin/" + program;
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_TRUE(fs::equivalent(link, Programs() + program)) << link;
    }
    // The browser engine's part of the window, which it loads from its own folder.
    EXPECT_TRUE(fs::is_regular_file(Programs() + "kordax-web.so"));
    // The exporter's user unit runs the rarizu of this prefix; its companions come as documents.
    const std::string unit = ReadAll(s_prefix + "/lib/systemd/user/rarizu-serve.service");
    EXPECT_NE(unit.find("\nExecStart=" + s_prefix + "/bin/rarizu serve\n"), std::string::npos) << unit;
    for (const char* file : {"prometheus/prometheus.yml", "prometheus/kordax-rules.yml", "grafana/kordax-dashboard.json"})
        EXPECT_TRUE(fs::is_regular_file(s_prefix + "/share/doc/kordax-rarizu/contrib/" + file)) << file;
    // Nothing of a user's is put in the program's folder: the settings come at the first start.
    EXPECT_FALSE(fs::exists(Programs() + "KordaxVuraza.cfg"));
    EXPECT_EQ(ReadAll(s_prefix + "/share/kordax-rarizu/KordaxVuraza.cfg"),
              ReadAll(KORDAX_SOURCE_DIR "/config/KordaxVuraza.cfg"));

    const std::string entry = ReadAll(s_prefix + "/share/applications/" + kId + ".desktop");
    EXPECT_NE(entry.find("\nExec=" + s_prefix + "/bin/KordaxVuraza\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find(std::string("\nIcon=") + kId + "\n"), std::string::npos) << entry;
    EXPECT_TRUE(fs::is_regular_file(s_prefix + "/share/metainfo/" + kId + ".metainfo.xml"));
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(PngSize(s_prefix + "/share/icons/hicolor/" + dir + "/apps/" + kId + ".png"),
                  std::make_pair(size, size))
            << dir;
    }

    // Raw ICMP: granted when installing as root, else the line to run is shown.
    if (::geteuid() == 0) {
        for (const std::string program : {"KordaxVuraza", "rarizu"}) {
            std::string out, err;
            ChildProcess::Run({"/usr/sbin/getcap", Programs() + program}, out, err);
            EXPECT_NE(out.find("cap_net_raw=p"), std::string::npos) << program << ": " << out << err;
        }
    } else {
        EXPECT_NE(s_out.find("setcap cap_net_raw+p '" + Programs() + "KordaxVuraza' cap_net_raw+p '" +
                             Programs() + "rarizu'"),
                  std::string::npos)
            << s_out;
    }
    std::string out, err;
    EXPECT_EQ(ChildProcess::Run({s_prefix + "/bin/rarizu", "--help"}, out, err), 0) << err;
}

// The man pages, made from the programs' own help, read without a warning;
// the shell completions sit where the shells look, and bash's completes a
// command from its first letters.
TEST_F(InstallTest, ManPagesAndCompletions) {
    for (const char* file : {"/share/bash-completion/completions/rarizu", "/share/zsh/vendor-completions/_rarizu",
                             "/share/fish/vendor_completions.d/rarizu.fish", "/share/doc/kordax-rarizu/copyright",
                             "/share/doc/kordax-rarizu/changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(s_prefix + file)) << file;
    std::string out, err;
    EXPECT_EQ(ChildProcess::Run({"/bin/bash", "-c",
                                 "source '" + s_prefix + "/share/bash-completion/completions/rarizu'; "
                                 "COMP_WORDS=(rarizu tr); COMP_CWORD=1; _rarizu; echo \"${COMPREPLY[*]}\"; "
                                 "COMP_WORDS=(rarizu update ''); COMP_CWORD=2; _rarizu; echo \"${COMPREPLY[*]}\""},
                                out, err),
              0)
        << err;
    EXPECT_EQ(out, "trace\ncheck verify\n");

    if (!KORDAX_MAN_PAGES)
        GTEST_SKIP() << "no man pages in this build: help2man was not found (Debian package help2man)";
    if (!Installed("man"))
        GTEST_SKIP() << "needs man (Debian package man-db)";
    for (const std::string program : {"KordaxVuraza", "rarizu"}) {
        const std::string page = s_prefix + "/share/man/man1/" + program + ".1.gz";
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        EXPECT_EQ(ChildProcess::Run({"/usr/bin/env", "MANWIDTH=80", "man", "--warnings", "-l", page}, out, err), 0)
            << err;
        EXPECT_EQ(err, "") << program;
        EXPECT_NE(out.find(program == "rarizu" ? "update verify FILE SIGFILE" : "--check-all"), std::string::npos)
            << out;
    }
}

TEST_F(InstallTest, DesktopEntryAndAppStreamMetadataValidate) {
    if (!Installed("desktop-file-validate") || !Installed("appstreamcli"))
        GTEST_SKIP() << "needs desktop-file-validate (desktop-file-utils) and appstreamcli (appstream)";
    std::string out, err;
    EXPECT_EQ(ChildProcess::Run({"/usr/bin/desktop-file-validate",
                                 s_prefix + "/share/applications/" + kId + ".desktop"},
                                out, err),
              0);
    EXPECT_EQ(out + err, "");
    // The installed tree as a whole: metadata, and the desktop entry it launches. Only
    // pedantic hints may remain (no release history is published).
    EXPECT_EQ(ChildProcess::Run({"/usr/bin/appstreamcli", "validate-tree", "--no-net", "--strict", s_prefix},
                                out, err, kLongMs),
              0)
        << out << err;
}

TEST_F(InstallTest, InstalledProgramStartsOnItsShippedSettings) {
    const std::string shipped = ReadAll(s_prefix + "/share/kordax-rarizu/KordaxVuraza.cfg");

    // A program folder the user cannot write (installed by root, run by someone
    // else): the settings go to the user's config folder, readable by the user only.
    {
        std::vector<std::string> asUser;
        int uid = -1;
        if (::geteuid() == 0) {
            uid = 65534;
            asUser = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
            // The user must reach the installed tree.
            ::chmod(s_root->Path().c_str(), 0755);
        } else {
            ::chmod(Programs().c_str(), 0555);
        }
        const std::string home = UserHome(*s_root, "user", uid);
        const std::string appDir = home + "config/kordax-rarizu/";
        StartAndAwaitSettings(asUser, home, appDir, s_prefix);
        EXPECT_EQ(ReadAll(appDir + "KordaxVuraza.cfg"), shipped);
        struct stat st {};
        ASSERT_EQ(::stat((appDir + "KordaxVuraza.cfg").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_FALSE(fs::exists(Programs() + "KordaxVuraza.cfg"));
        ::chmod(Programs().c_str(), 0755);
    }

    // A program folder the user may write (installed into the user's own
    // prefix): the settings live beside the program, as in a build.
    {
        const std::string home = UserHome(*s_root, "owner", -1);
        StartAndAwaitSettings({}, home, Programs(), s_prefix);
        EXPECT_EQ(ReadAll(Programs() + "KordaxVuraza.cfg"), shipped);
        EXPECT_FALSE(fs::exists(home + "config/kordax-rarizu"));
    }
}
