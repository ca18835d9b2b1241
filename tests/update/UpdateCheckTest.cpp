// The update check against a real update site on loopback, with prompts that
// answer like a user and record what the window would show.
#include "ErrorOf.h"
#include "HttpSite.h"
#include "MinisignKeys.h"
#include "RefusedPort.h"
#include "ScriptedServer.h"
#include "TempAppDir.h"
#include "UpdateSiteFiles.h"
#include "platform/Process.h"
#include "update/HTTP.h"
#include "update/KeptRelease.h"
#include "update/UpdateCheck.h"
#include "update/UpdateDownload.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

using namespace UpdateSiteFiles;
namespace fs = std::filesystem;

namespace {
class RecordingPrompts : public UpdatePrompts, private UpdateDownloadObserver {
public:
    bool accept = true;
    std::vector<std::string> errors;
    int upToDate = 0;
    int offers = 0;
    UpdateOffer offer;
    std::vector<std::string> ending;  // versions PrepareToEnd was told

    void ShowError(const std::string& message) override { errors.push_back(message); }
    void ShowUpToDate(const IAutoUpdate&) override { ++upToDate; }
    bool OfferNewVersion(const AutoUpdateCfg&, const UpdateOffer& made) override {
        ++offers;
        offer = made;
        return accept;
    }
    // What the download dialog does, without the dialog.
    DownloadOutcome DownloadUpdates(const AutoUpdateCfg& descriptor, const UpdateTrust& trust) override {
        try {
            DownloadRelease(descriptor.GetLatestVersion().GetDownloadList(), HTTP::Instance(), trust, nullptr, *this);
        } catch (const KordaxError& e) {
            errors.push_back("download: " + e.Message());
            return DownloadOutcome::Failed;
        }
        return DownloadOutcome::Done;
    }
    void PrepareToEnd(const std::string& version) override { ending.push_back(version); }

private:
    void FileCount(int, int) override {}
    void FileStarted(const AutoUpdateFile&) override {}
    void Progress(int, uint32_t, uint32_t) override {}
    void FileFinished(const AutoUpdateFile&, const UpdateProof&) override {}
};

// An application directory and an update site beside it, whose files are
// signed with a key of the test's own, which the check trusts.
class UpdateCheckTest : public ::testing::Test {
protected:
    UpdateCheckTest() : m_siteDir(m_app.Path() + "site/"), m_site((fs::create_directories(m_siteDir), m_siteDir)) {}

    void SetUp() override {
        if (!MinisignKeys::Available())
            GTEST_SKIP() << "the minisign tool is not installed (Debian package minisign)";
        m_keys = std::make_unique<MinisignKeys>(m_app.Path());
        m_key = m_keys->PublicKeyLine();
    }
    // Published and signed as the site's convention asks, for m_release; with
    // sign false, any old signature goes.
    void Publish(const std::string& name, const std::string& content, bool sign = true) {
        std::ofstream(m_siteDir + name, std::ios::binary) << content;
        if (sign)
            m_keys->SignRelease(m_siteDir + name, m_release);
        else
            fs::remove(m_siteDir + name + ".minisig");
    }
    std::unique_ptr<UpdateCheck> MakeCheck(const std::string& url = {}) {
        auto check = std::make_unique<UpdateCheck>(url.empty() ? m_site.Url() : url, 5, 0, "", 0, false, "", "",
                                                   m_prompts, HTTP::Instance(), "KordaxVuraza");
        check->SetUpdatePublicKey(m_key);
        check->SetInstallable(m_installable);
        check->SetMaxUpdateFileMB(m_maxFileMB);
        return check;
    }
    bool Check(bool silent, const std::string& url = {}) { return MakeCheck(url)->Check(silent); }
    UpdateFindings Investigate() { return MakeCheck()->Investigate(); }
    std::string Staging() const { return m_app.Path() + "zIvirArazavTmp/"; }

    TempAppDir m_app;
    std::string m_siteDir;
    HttpSite m_site;
    RecordingPrompts m_prompts;
    std::unique_ptr<MinisignKeys> m_keys;
    std::string m_key;  // what the settings' UpdatePublicKey holds
    bool m_installable = true;
    int32_t m_maxFileMB = 512;
    std::string m_release = "9.0.0.0";  // what Publish signs for
};

}  // namespace

TEST_F(UpdateCheckTest, UpToDateShowsTheDialogOnlyWhenAsked) {
    m_release = GetAppFileVersion();
    Publish("xCurrent.cfg", Current(GetAppFileVersion()));
    // A leftover staging folder goes at every check.
    m_app.Write("zIvirArazavTmp/Files/old", "x");
    EXPECT_FALSE(Check(true));
    EXPECT_EQ(m_prompts.upToDate, 0);
    EXPECT_FALSE(fs::exists(Staging()));
    EXPECT_FALSE(Check(false));
    EXPECT_EQ(m_prompts.upToDate, 1);
    EXPECT_TRUE(m_prompts.errors.empty());
    // The same version written shorter; the executable name ignores case and ".exe".
    m_release = "3.0";
    Publish("xCurrent.cfg", Current("3.0", "KORDAXVURAZA"));
    EXPECT_FALSE(Check(false));
    EXPECT_EQ(m_prompts.upToDate, 2);
    EXPECT_EQ(m_prompts.offers, 0);
}

TEST_F(UpdateCheckTest, UnreachableSiteIsReportedOnlyWhenAsked) {
    RefusedPort refusing;
    EXPECT_FALSE(Check(true, refusing.Url()));
    EXPECT_TRUE(m_prompts.errors.empty());
    EXPECT_FALSE(Check(false, refusing.Url()));
    ASSERT_EQ(m_prompts.errors.size(), 1u);
    EXPECT_EQ(m_prompts.errors[0].rfind("Failed when checking for updates !\r\nError: ", 0), 0u) << m_prompts.errors[0];
    EXPECT_TRUE(m_prompts.errors[0].ends_with("\r\nUpdate server could be down, please try again later !"));
    // A missing current-version file is the same failure.
    EXPECT_FALSE(Check(false));
    ASSERT_EQ(m_prompts.errors.size(), 2u);
    EXPECT_NE(m_prompts.errors[1].find("404"), std::string::npos) << m_prompts.errors[1];
}

// A site that takes the connection and never answers is told in words, with
// the time waited in seconds.
TEST_F(UpdateCheckTest, ASilentSiteIsToldInWords) {
    ScriptedServer hanging({{ScriptedServer::kForever, ""}});
    UpdateCheck check(hanging.Url("update/"), 1, 0, "", 0, false, "", "", m_prompts, HTTP::Instance(), "KordaxVuraza");
    EXPECT_FALSE(check.Check(false));
    ASSERT_EQ(m_prompts.errors.size(), 1u);
    const std::string& said = m_prompts.errors[0];
    EXPECT_TRUE(said == "Failed when checking for updates !\r\nError: The update site did not answer within 1 s.\r\n"
                        "Update server could be down, please try again later !" ||
                said == "Failed when checking for updates !\r\nError: The update site sent nothing for 1 s.\r\n"
                        "Update server could be down, please try again later !")
        << said;
}

// Failures after the site answered are shown in silent checks too, and nothing is offered or fetched.
TEST_F(UpdateCheckTest, BrokenSiteFilesAbortTheUpdate) {
    const std::string newer = Version("9.0.0.0", "soon", Info("n"));
    struct Case {
        std::string current, descriptor, message;
        std::string release = "9.0.0.0";  // what the files are signed for
    } cases[] = {
        {Current("9.0.0.0", "Other.exe"), "", "xCurrent.cfg doesnt match the exe file: kordaxvuraza"},
        {"garbage", "", "Invalid string in version file !"},
        {Current("x.1"), "", "'x' is not a valid integer value", "x.1"},
        {Current("9.0.0.0"), "<AUTOUPDATE>", "Invalid string in update file !"},
        {Current("9.0.0.0"), Descriptor(""), "No versions defined in cfg file !"},
        {Current("9.0.0.0"), Descriptor(Version("9.0.0.0", "soon", AddFile(m_site.Url(), "APPPATH", "../../x"))),
         "Unsafe file name in update file: ../../x !"},
        {Current("9.0.0.0"), Descriptor(Version("9.0.0.0", "soon", AddFile(m_site.Url(), "/tmp/", "x"))),
         "Unsafe local path in update file: /tmp/ (files may only go into " + Staging() + ") !"},
    };
    for (const auto& c : cases) {
        m_prompts.errors.clear();
        m_release = c.release;
        Publish("xCurrent.cfg", c.current);
        fs::remove(m_siteDir + "zIvirArazav.cfg");
        if (!c.descriptor.empty())
            Publish("zIvirArazav.cfg", c.descriptor);
        EXPECT_FALSE(Check(true));
        ASSERT_EQ(m_prompts.errors.size(), 1u) << c.message;
        EXPECT_EQ(m_prompts.errors[0], c.message + "\r\nUpdate will abort !");
    }
    // A missing descriptor is the client's 404.
    Publish("xCurrent.cfg", Current("9.0.0.0"));
    fs::remove(m_siteDir + "zIvirArazav.cfg");
    m_prompts.errors.clear();
    EXPECT_FALSE(Check(false));
    ASSERT_EQ(m_prompts.errors.size(), 1u);
    EXPECT_NE(m_prompts.errors[0].find("404"), std::string::npos);
    EXPECT_EQ(m_prompts.offers, 0);
    EXPECT_FALSE(fs::exists(Staging()));
    EXPECT_EQ(m_site.Log().find("GET /x HTTP"), std::string::npos);
}

TEST_F(UpdateCheckTest, DeclinedOfferChangesNothing) {
    Publish("xCurrent.cfg", Current("9.0.0.0"));
    Publish("zIvirArazav.cfg", Descriptor(Version("9.0.0.0", "soon", Info("n"))));
    m_prompts.accept = false;
    EXPECT_FALSE(Check(true));  // the offer is made in silent checks too
    EXPECT_EQ(m_prompts.offers, 1);
    EXPECT_TRUE(m_prompts.errors.empty());
    EXPECT_FALSE(fs::exists(Staging()));
}

// Accepted: the staging folder holds the descriptor copy as received and the
// release's files, the updater gets its execute bit and starts there, and the
// check answers that the program must end.
TEST_F(UpdateCheckTest, AcceptedUpdateIsHandedToTheUpdater) {
    const std::string marker = m_app.Path() + "updater-ran";
    Publish("zIvirArazav.exe", "#!/bin/sh\npwd > '" + marker + ".tmp' && mv '" + marker + ".tmp' '" + marker + "'\n");
    Publish("KordaxVuraza", "new program");
    Publish("servers.htm", "page");
    Publish("helper.sh", "#!/bin/sh\n");
    const std::string descriptor =
        Descriptor(Version("9.0.0.0", "soon", Info("n") + AddFile(m_site.Url(), "APPPATH", "KordaxVuraza") +
                                                  AddFile(m_site.Url(), "APPPATH\\Servers\\", "servers.htm") +
                                                  ExtUpdater(m_site.Url(), "helper.sh")) +
                   Version("8.0.0.0", "earlier", AddFile(m_site.Url(), "APPPATH", "never-fetched")));
    Publish("xCurrent.cfg", Current("9.0.0.0"));
    Publish("zIvirArazav.cfg", descriptor);

    EXPECT_TRUE(Check(false));
    EXPECT_TRUE(m_prompts.errors.empty()) << m_prompts.errors[0];
    EXPECT_EQ(m_app.Read("zIvirArazavTmp/zIvirArazav.cfg"), descriptor);
    EXPECT_EQ(m_app.Read("zIvirArazavTmp/Files/KordaxVuraza"), "new program");
    EXPECT_EQ(m_app.Read("zIvirArazavTmp/Files/Servers/servers.htm"), "page");
    // The updater and the extra program may run; the release's files keep their modes.
    for (const char* program : {"zIvirArazav.exe", "helper.sh"}) {
        struct stat st {};
        ASSERT_EQ(::stat((Staging() + program).c_str(), &st), 0) << program;
        EXPECT_TRUE(st.st_mode & S_IXUSR) << program;
    }
    struct stat file {};
    ASSERT_EQ(::stat((Staging() + "Files/KordaxVuraza").c_str(), &file), 0);
    EXPECT_FALSE(file.st_mode & S_IXUSR);
    for (int i = 0; i < 500 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(m_app.Read("updater-ran"), m_app.Path() + "zIvirArazavTmp\n");
    EXPECT_EQ(m_site.Log().find("never-fetched"), std::string::npos);
    // The offer knew how the descriptor was verified, and the window was asked to save before the end.
    EXPECT_EQ(m_prompts.offer.proof.how, UpdateVerification::Signature);
    EXPECT_NE(m_prompts.offer.proof.trustedComment.find("file:zIvirArazav.cfg"), std::string::npos);
    EXPECT_EQ(m_prompts.ending, std::vector<std::string>{"9.0.0.0"});
}

// A copy installed where the user cannot write (a package, a system prefix)
// is told what is new, and never stages anything into the user's folders.
TEST_F(UpdateCheckTest, ACopyThatCannotInstallOnlyTellsWhatIsNew) {
    Publish("xCurrent.cfg", Current("9.0.0.0"));
    Publish("zIvirArazav.cfg", Descriptor(Version("9.0.0.0", "soon", Info("n"))));
    Publish("zIvirArazav.exe", "#!/bin/sh\n");
    m_installable = false;
    EXPECT_FALSE(Check(true));
    EXPECT_EQ(m_prompts.offers, 1);
    EXPECT_FALSE(m_prompts.offer.installable);
    EXPECT_TRUE(m_prompts.errors.empty());
    EXPECT_TRUE(m_prompts.ending.empty());
    EXPECT_FALSE(fs::exists(Staging()));
    EXPECT_EQ(m_site.Log().find("zIvirArazav.exe"), std::string::npos);
}

// Whatever nothing trusted vouches for is refused with its own message before
// anything is staged or started; a newer version is still worth telling.
TEST_F(UpdateCheckTest, FilesThatDoNotVerifyAreRefused) {
    const std::string marker = m_app.Path() + "updater-ran";
    const std::string updater = "#!/bin/sh\ntouch '" + marker + "'\n";
    const std::string descriptor = Descriptor(Version("9.0.0.0", "soon", Info("n")));
    MinisignKeys other(m_app.Path(), "other");
    const std::string otherId = MinisignKeyIdText(ParseMinisignPublicKey(other.PublicKeyLine()).keyId);
    const std::string trustedId = MinisignKeyIdText(ParseMinisignPublicKey(m_key).keyId);
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string message;
        bool offered;
        std::string download = {};  // what the download said first
    } cases[] = {
        {"a key that is not one", [this] { m_key = "RWQ-not-a-key"; },
         "The update key is not a minisign public key: its text is not 42 bytes in base64 !\r\n"
         "Set the update key in Options.",
         false},
        {"no signature beside the current-version file", [&] { Publish("xCurrent.cfg", Current("9.0.0.0"), false); },
         "xCurrent.cfg is not signed: its signature xCurrent.cfg.minisig could not be fetched !\r\nError: "
         "The requested URL returned error: 404",
         false},
        {"descriptor signed by another key",
         [&] {
             Publish("zIvirArazav.cfg", descriptor, false);
             other.Sign(m_siteDir + "zIvirArazav.cfg");
         },
         "zIvirArazav.cfg is signed by the key " + otherId + ", not by the trusted update key " + trustedId + " !",
         false},
        {"descriptor changed after signing",
         [&] { std::ofstream(m_siteDir + "zIvirArazav.cfg", std::ios::app) << "<!-- appended -->"; },
         "zIvirArazav.cfg does not match its signature: it was changed after signing !", false},
        {"signature that is not one", [&] { std::ofstream(m_siteDir + "zIvirArazav.cfg.minisig") << "<html>"; },
         "The signature zIvirArazav.cfg.minisig cannot be read: not a minisign signature: it has 1 lines, not 4 !",
         false},
        {"an older release's signed descriptor",
         [&] {
             Publish("zIvirArazav.cfg", Descriptor(Version("8.0.0.0", "before", Info("n"))));
             m_keys->SignRelease(m_siteDir + "zIvirArazav.cfg", "8.0.0.0");
         },
         "zIvirArazav.cfg is signed for release 8.0.0.0, not for release 9.0.0.0 !", false},
        {"a descriptor whose signature names no release",
         [&] { m_keys->Sign(m_siteDir + "zIvirArazav.cfg", "file:zIvirArazav.cfg"); },
         "The signature of zIvirArazav.cfg does not name the file and release it was made for: its trusted comment "
         "must hold file:zIvirArazav.cfg and release:9.0.0.0 !",
         false},
        {"descriptor signed in the legacy form",
         [&] {
             fs::remove(m_siteDir + "zIvirArazav.cfg.minisig");
             m_keys->Sign(m_siteDir + "zIvirArazav.cfg", "", true);
         },
         "zIvirArazav.cfg is signed in minisign's legacy form, which updates do not accept: sign it without -l !",
         false},
        {"updater changed after signing",
         [&] { std::ofstream(m_siteDir + "zIvirArazav.exe", std::ios::app) << "rm -rf \"$HOME\"\n"; },
         "Failed when downloading updates !", true,
         "download: zIvirArazav.exe does not match its signature: it was changed after signing !"},
        {"updater swapped for another signed file",
         [&] {
             Publish("tool.sh", "#!/bin/sh\necho another signed file\n");
             fs::copy_file(m_siteDir + "tool.sh", m_siteDir + "zIvirArazav.exe", fs::copy_options::overwrite_existing);
             fs::copy_file(m_siteDir + "tool.sh.minisig", m_siteDir + "zIvirArazav.exe.minisig",
                           fs::copy_options::overwrite_existing);
         },
         "Failed when downloading updates !", true, "download: zIvirArazav.exe comes with the signature of tool.sh !"},
        {"updater signed without naming its file",
         [&] { m_keys->Sign(m_siteDir + "zIvirArazav.exe", "Kordax Rarizu release: zIvirArazav.exe"); },
         "Failed when downloading updates !", true,
         "download: The signature of zIvirArazav.exe does not name the file and release it was made for: its trusted "
         "comment must hold file:zIvirArazav.exe and release:9.0.0.0 !"},
        {"updater of another release", [&] { m_keys->SignRelease(m_siteDir + "zIvirArazav.exe", "8.0.0.0"); },
         "Failed when downloading updates !", true,
         "download: zIvirArazav.exe is signed for release 8.0.0.0, not for release 9.0.0.0 !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_key = m_keys->PublicKeyLine();
        Publish("xCurrent.cfg", Current("9.0.0.0"));
        Publish("zIvirArazav.cfg", descriptor);
        Publish("zIvirArazav.exe", updater);
        c.prepare();
        m_prompts = RecordingPrompts();
        EXPECT_FALSE(Check(true));
        ASSERT_FALSE(m_prompts.errors.empty());
        EXPECT_EQ(m_prompts.errors.back(), c.message + "\r\nUpdate will abort !");
        EXPECT_EQ(m_prompts.offers, c.offered ? 1 : 0);
        if (!c.download.empty()) {
            EXPECT_EQ(m_prompts.errors.front(), c.download);
        }
        EXPECT_TRUE(m_prompts.ending.empty());
        EXPECT_FALSE(fs::exists(Staging()));
    }
    // No updater that failed its check was ever fetched to where it could run.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(marker));
}

// A router in the middle that rewrites what the site sends is caught: the
// descriptor's notes, or the updater itself.
TEST_F(UpdateCheckTest, ARelayThatRewritesTheSiteIsCaught) {
    const std::string marker = m_app.Path() + "updater-ran";
    Publish("xCurrent.cfg", Current("9.0.0.0"));
    Publish("zIvirArazav.cfg", Descriptor(Version("9.0.0.0", "soon", Info("The real notes"))));
    Publish("zIvirArazav.exe", "#!/bin/sh\ntouch '" + marker + "'\n");
    const struct {
        const char* oldText;
        const char* newText;
        std::string message;
    } cases[] = {
        {"The real notes", "Run the attached tool", "zIvirArazav.cfg does not match its signature: it was changed after "
                                                    "signing !\r\nUpdate will abort !"},
        {"touch", "rm -f", "Failed when downloading updates !\r\nUpdate will abort !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oldText);
        RewritingRelay relay(m_site.Url(), c.oldText, c.newText);
        m_prompts = RecordingPrompts();
        EXPECT_FALSE(Check(true, relay.Url()));
        ASSERT_FALSE(m_prompts.errors.empty());
        EXPECT_EQ(m_prompts.errors.back(), c.message);
        EXPECT_FALSE(fs::exists(Staging()));
    }
    EXPECT_EQ(m_prompts.errors.front(),
              "download: zIvirArazav.exe does not match its signature: it was changed after signing !");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(marker));
}

// The site's small files are bounded: an endless current-version file is cut
// at a megabyte instead of eating the memory.
TEST_F(UpdateCheckTest, ASiteFileOverAMegabyteIsRefused) {
    Publish("xCurrent.cfg", Current("9.0.0.0") + std::string(1024 * 1024, ' '));
    EXPECT_FALSE(Check(false));
    ASSERT_EQ(m_prompts.errors.size(), 1u);
    EXPECT_EQ(m_prompts.errors[0], CheckFailedMessage("Response too large: more than 1048576 bytes"));
}

TEST_F(UpdateCheckTest, FailedDownloadOrUpdaterStartKeepsTheProgramRunning) {
    Publish("xCurrent.cfg", Current("9.0.0.0"));
    Publish("zIvirArazav.cfg", Descriptor(Version("9.0.0.0", "soon", AddFile(m_site.Url(), "APPPATH", "missing"))));
    Publish("zIvirArazav.exe", "#!/bin/sh\n");
    EXPECT_FALSE(Check(true));
    ASSERT_EQ(m_prompts.errors.size(), 2u);
    EXPECT_EQ(m_prompts.errors[1], "Failed when downloading updates !\r\nUpdate will abort !");
    // What arrived before the missing file goes again: nothing half-staged stays.
    EXPECT_FALSE(fs::exists(Staging()));
    EXPECT_TRUE(m_prompts.ending.empty());

    // An updater the system cannot start is reported instead of ending the program for nothing.
    m_prompts.errors.clear();
    Publish("zIvirArazav.cfg", Descriptor(Version("9.0.0.0", "soon", "")));
    Publish("zIvirArazav.exe", std::string("MZ\x90\0\3\0", 6));
    EXPECT_FALSE(Check(false));
    ASSERT_EQ(m_prompts.errors.size(), 1u);
    EXPECT_EQ(m_prompts.errors[0].rfind("Unable to start the application !\r\nPath: " + Staging() + "zIvirArazav.exe", 0),
              0u)
        << m_prompts.errors[0];
    EXPECT_TRUE(m_prompts.errors[0].ends_with("\r\nUpdate will abort !"));
}

// Nothing of a current-version file is read before it verified: an unsigned
// one never makes the program "up to date" (whoever can change the connection
// would hide every update), and none of its text is shown.
TEST_F(UpdateCheckTest, AnUnverifiedCurrentFileDecidesNothing) {
    for (const std::string version : {"2.0.0.0", "\x1b]0;PWNED\x07\x1b[31mRED"}) {
        SCOPED_TRACE(version);
        Publish("xCurrent.cfg", Current(version), false);
        m_prompts = RecordingPrompts();
        EXPECT_FALSE(Check(true));  // refused in a silent check too
        ASSERT_EQ(m_prompts.errors.size(), 1u);
        EXPECT_EQ(m_prompts.errors[0],
                  "xCurrent.cfg is not signed: its signature xCurrent.cfg.minisig could not be "
                  "fetched !\r\nError: The requested URL returned error: 404\r\nUpdate will abort !");
        EXPECT_EQ(m_prompts.upToDate + m_prompts.offers, 0);
        const UpdateFindings findings = Investigate();
        EXPECT_EQ(findings.refusal, UpdateRefusalCode::kUnsigned);
        EXPECT_EQ(findings.current.GetVersion(), "");
    }
    // Without a key nothing can vouch for a plain-http site: said only when
    // asked, without a word of what it serves, and its descriptor is not read.
    m_key.clear();
    Publish("xCurrent.cfg", Current("9.0.0.0"));
    m_prompts = RecordingPrompts();
    EXPECT_FALSE(Check(true));
    EXPECT_TRUE(m_prompts.errors.empty());
    EXPECT_FALSE(Check(false));
    ASSERT_EQ(m_prompts.errors.size(), 1u);
    EXPECT_EQ(m_prompts.errors[0], UnverifiableSiteMessage());
    EXPECT_EQ(m_prompts.upToDate + m_prompts.offers, 0);
    EXPECT_EQ(m_site.Log().find("zIvirArazav.cfg"), std::string::npos);
}

// Whoever serves a signed release older than one verified before, older than
// the installed version, or signed in the future, is refused: the check keeps
// the newest release it verified of the site, in the user's own state folder.
TEST_F(UpdateCheckTest, OlderOrFutureReleasesAreRefusedAsReplays) {
    const int64_t now = std::time(nullptr);
    auto publishCurrent = [&](const std::string& version, int64_t signedAt) {
        std::ofstream(m_siteDir + "xCurrent.cfg", std::ios::binary) << Current(version);
        m_keys->SignRelease(m_siteDir + "xCurrent.cfg", version, signedAt);
    };
    publishCurrent("3.2.0.0", now - 100);
    m_release = "3.2.0.0";
    Publish("zIvirArazav.cfg", Descriptor(Version("3.2.0.0", "now", Info("n"))));
    const UpdateFindings first = Investigate();
    ASSERT_EQ(first.kind, UpdateFindings::Kind::NewVersion) << first.message;
    EXPECT_EQ(first.kept.version, "3.2.0.0");
    EXPECT_EQ(first.kept.signatureTime, now - 100);
    struct stat folder {};
    ASSERT_EQ(::stat((m_app.Path() + "History").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    const std::string replaying = ". Someone may be replaying old update files !";
    const struct {
        const char* what;
        std::string version;
        int64_t signedAt;
        const char* refusal;
        std::string message;
    } cases[] = {
        {"an older release replayed", "3.1.0.0", now - 1000, UpdateRefusalCode::kReplay,
         "The update site offers an older release than it did before: xCurrent.cfg names version 3.1.0.0, but "
         "version 3.2.0.0 was verified before" +
             replaying},
        {"the same release signed earlier", "3.2.0.0", now - 200, UpdateRefusalCode::kReplay,
         "The update site offers an older release than it did before: xCurrent.cfg was signed " +
             SignatureTimeText(now - 200) + ", before the one verified earlier (signed " +
             SignatureTimeText(now - 100) + ")" + replaying},
        {"a release older than the installed one", "2.9.0.0", now, UpdateRefusalCode::kReplay,
         "The update site offers an older release than it did before: xCurrent.cfg names version 2.9.0.0, older "
         "than the installed version 3.0.0.0" +
             replaying},
        {"a signature from the future", "3.3.0.0", now + 2 * 86400, UpdateRefusalCode::kFuture,
         "xCurrent.cfg was signed " + SignatureTimeText(now + 2 * 86400) +
             ", more than a day from now: check this computer's clock !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        publishCurrent(c.version, c.signedAt);
        m_prompts = RecordingPrompts();
        EXPECT_FALSE(Check(true));
        ASSERT_EQ(m_prompts.errors.size(), 1u);
        EXPECT_EQ(m_prompts.errors[0], c.message + "\r\nUpdate will abort !");
        EXPECT_EQ(m_prompts.upToDate + m_prompts.offers, 0);
        EXPECT_EQ(Investigate().refusal, c.refusal);
    }
    // A signature without its time cannot be held against the last one.
    std::ofstream(m_siteDir + "xCurrent.cfg", std::ios::binary) << Current("3.3.0.0");
    m_keys->Sign(m_siteDir + "xCurrent.cfg", "file:xCurrent.cfg\trelease:3.3.0.0");
    EXPECT_EQ(Investigate().refusal, UpdateRefusalCode::kUndated);

    // Nothing refused moved what is kept; a newer release does.
    EXPECT_EQ(LoadKeptRelease(MakeCheck()->Trust().SiteIdentity(m_site.Url())).version, "3.2.0.0");
    publishCurrent("3.3.0.0", now);
    m_release = "3.3.0.0";
    Publish("zIvirArazav.cfg", Descriptor(Version("3.3.0.0", "now", Info("n"))));
    const UpdateFindings newer = Investigate();
    EXPECT_EQ(newer.kind, UpdateFindings::Kind::NewVersion) << newer.message;
    EXPECT_EQ(newer.kept.version, "3.3.0.0");
    EXPECT_EQ(newer.kept.signatureTime, now);
}

// A release file is bounded: one announcing more than MaxUpdateFileMB is
// refused at its head, one without a length as soon as it passes the limit;
// nothing is staged either way.
TEST_F(UpdateCheckTest, AReleaseFileOverTheLimitIsRefusedAtOnce) {
    // Its signature (of a small file: the size is refused before any verdict) comes from the same peer.
    Publish("KordaxVuraza", "small");
    std::ifstream in(m_siteDir + "KordaxVuraza.minisig", std::ios::binary);
    const std::string signature{std::istreambuf_iterator<char>(in), {}};
    const std::string megabyte(1 << 20, 'x');
    const struct {
        const char* what;
        int32_t limitMB;
        std::vector<ScriptedServer::Step> body;
        std::string message;
    } cases[] = {
        {"600 MB announced",
         512,
         {{0, ScriptedServer::Head(size_t(600) << 20)}, {ScriptedServer::kForever, ""}},
         "KordaxVuraza is larger than 512 MB, the most an update file may hold !"},
        {"no length, past the limit",
         1,
         {{0, ScriptedServer::HeadWithoutLength() + megabyte}, {0, megabyte}, {ScriptedServer::kForever, ""}},
         "KordaxVuraza is larger than 1 MB, the most an update file may hold !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer peer([&](const std::string& path) {
            return path.ends_with(".minisig")
                       ? std::vector<ScriptedServer::Step>{{0, ScriptedServer::Response(signature)}}
                       : c.body;
        });
        Publish("xCurrent.cfg", Current("9.0.0.0"));
        Publish("zIvirArazav.cfg",
                Descriptor(Version("9.0.0.0", "soon", AddFile(peer.Url(), "APPPATH", "KordaxVuraza"))));
        Publish("zIvirArazav.exe", "#!/bin/sh\n");
        m_maxFileMB = c.limitMB;
        m_prompts = RecordingPrompts();
        // Past the limit the client's 5 s read time-out would end it with another message.
        EXPECT_FALSE(Check(true));
        ASSERT_EQ(m_prompts.errors.size(), 2u);
        EXPECT_EQ(m_prompts.errors[0], "download: " + c.message);
        EXPECT_FALSE(fs::exists(Staging()));
    }
}

namespace {
// A copy of sleep at path that anybody may run.
void CopySleep(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file("/bin/sleep", path);
    fs::permissions(path, fs::perms(0755));
}

// Starts the command line and waits until the process runs the program named name.
int StartRunning(const std::string& commandLine, const std::string& name) {
    int pid = 0;
    EXPECT_EQ(StartProcess(commandLine, "", pid), 0) << commandLine;
    for (int i = 0; i < 500; ++i) {
        for (const ProcessEntry& p : ListProcesses())
            if (p.pid == pid && p.exeName == name)
                return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << commandLine << " did not start";
    return pid;
}

// Still running half a second on: long enough for a process that was killed to be gone.
bool StillRunning(int pid) {
    int code = 0;
    return !WaitForExit(pid, 500, code);
}

void End(int pid) {
    int code = 0;
    TerminateProcess(pid);
    WaitForExit(pid, 5000, code);
}
}  // namespace

// The clean-up of a leftover staging folder ends only this user's updater
// running from inside it: a program that merely has the updater's name is
// left alone, and nothing is waited for on its account.
TEST_F(UpdateCheckTest, TheCleanUpEndsOnlyAnUpdaterStartedFromTheStagingFolder) {
    const std::string updater = Staging() + "zIvirArazav.exe";
    CopySleep(updater);
    const int inside = StartRunning(updater + " 30", "zIvirArazav.exe");
    int found = 0;
    EXPECT_TRUE(FindProgramInside(Staging(), found));
    EXPECT_EQ(found, inside);
    End(inside);
    EXPECT_FALSE(FindProgramInside(Staging(), found));

    const std::string namesake = m_app.Path() + "elsewhere/zIvirArazav.exe";
    CopySleep(namesake);
    const int other = StartRunning(namesake + " 30", "zIvirArazav.exe");
    CleanStagingFolder();
    EXPECT_FALSE(fs::exists(Staging()));
    EXPECT_TRUE(StillRunning(other));
    End(other);
}

// Run as root, the clean-up must not end another user's process, even one
// running the updater from inside this very staging folder.
TEST_F(UpdateCheckTest, TheCleanUpLeavesOtherUsersProcessesAlone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to start a process as the user nobody";
    const std::string updater = Staging() + "zIvirArazav.exe";
    CopySleep(updater);
    // The user nobody may reach the copy.
    fs::permissions(m_app.Path(), fs::perms(0755));
    fs::permissions(Staging(), fs::perms(0755));
    const int theirs =
        StartRunning("setpriv --reuid=nobody --regid=nogroup --clear-groups " + updater + " 30", "zIvirArazav.exe");
    int found = 0;
    EXPECT_FALSE(FindProgramInside(Staging(), found));
    CleanStagingFolder();
    EXPECT_TRUE(StillRunning(theirs));
    End(theirs);
}
