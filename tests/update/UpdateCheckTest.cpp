// The update check against a real update site on loopback, with prompts that
// answer like a user and record what the window would show.
#include "ErrorOf.h"
#include "HttpSite.h"
#include "RefusedPort.h"
#include "TempAppDir.h"
#include "UpdateSiteFiles.h"
#include "update/HTTP.h"
#include "update/UpdateCheck.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

using namespace UpdateSiteFiles;
namespace fs = std::filesystem;

namespace {
class RecordingPrompts : public UpdatePrompts {
public:
    bool accept = true;
    std::vector<std::string> errors;
    int upToDate = 0;
    int offers = 0;

    void ShowError(const std::string& message) override { errors.push_back(message); }
    void ShowUpToDate(const IAutoUpdate&) override { ++upToDate; }
    bool OfferNewVersion(const AutoUpdateCfg&) override {
        ++offers;
        return accept;
    }
    // What the download dialog does, without the dialog.
    bool DownloadUpdates(const AutoUpdateCfg& descriptor) override {
        try {
            for (const AutoUpdateFile& f : descriptor.GetLatestVersion().GetDownloadList()) {
                CreateDirectoryTree(f.m_sDownloadPath, 0);
                HTTP::Instance().GetToFile(f.m_sWwwPath + f.m_sFileName, f.m_sDownloadPath + f.m_sFileName);
            }
        } catch (const KordaxError& e) {
            errors.push_back("download: " + e.Message());
            return false;
        }
        return true;
    }
};

// An application directory and an update site beside it.
class UpdateCheckTest : public ::testing::Test {
protected:
    UpdateCheckTest() : m_siteDir(m_app.Path() + "site/"), m_site((fs::create_directories(m_siteDir), m_siteDir)) {}

    void Publish(const std::string& name, const std::string& content) {
        std::ofstream(m_siteDir + name, std::ios::binary) << content;
    }
    bool Check(bool silent, const std::string& url = {}) {
        UpdateCheck check(url.empty() ? m_site.Url() : url, 5, 0, "", 0, false, "", "", m_prompts, HTTP::Instance(),
                          "KordaxVuraza");
        return check.Check(silent);
    }
    std::string Staging() const { return m_app.Path() + "zIvirArazavTmp/"; }

    TempAppDir m_app;
    std::string m_siteDir;
    HttpSite m_site;
    RecordingPrompts m_prompts;
};

}  // namespace

TEST_F(UpdateCheckTest, UpToDateShowsTheDialogOnlyWhenAsked) {
    Publish("xCurrent.cfg", Current(GetAppFileVersion()));
    // A leftover staging folder goes at every check.
    m_app.Write("zIvirArazavTmp/Files/old", "x");
    EXPECT_FALSE(Check(true));
    EXPECT_EQ(m_prompts.upToDate, 0);
    EXPECT_FALSE(fs::exists(Staging()));
    EXPECT_FALSE(Check(false));
    EXPECT_EQ(m_prompts.upToDate, 1);
    EXPECT_TRUE(m_prompts.errors.empty());
    // Older on the site is up to date too; the executable name ignores case and ".exe".
    Publish("xCurrent.cfg", Current("2.9", "KORDAXVURAZA"));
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

// Failures after the site answered are shown in silent checks too, and nothing is offered or fetched.
TEST_F(UpdateCheckTest, BrokenSiteFilesAbortTheUpdate) {
    const std::string newer = Version("9.0.0.0", "soon", Info("n"));
    struct Case {
        std::string current, descriptor, message;
    } cases[] = {
        {Current("9.0.0.0", "Other.exe"), "", "xCurrent.cfg doesnt match the exe file: kordaxvuraza"},
        {"garbage", "", "Invalid string in version file !"},
        {Current("x.1"), "", "'x' is not a valid integer value"},
        {Current("9.0.0.0"), "<AUTOUPDATE>", "Invalid string in update file !"},
        {Current("9.0.0.0"), Descriptor(""), "No versions defined in cfg file !"},
        {Current("9.0.0.0"), Descriptor(Version("9.0.0.0", "soon", AddFile(m_site.Url(), "APPPATH", "../../x"))),
         "Unsafe file name in update file: ../../x !"},
        {Current("9.0.0.0"), Descriptor(Version("9.0.0.0", "soon", AddFile(m_site.Url(), "/tmp/", "x"))),
         "Unsafe local path in update file: /tmp/ (files may only go into " + Staging() + ") !"},
    };
    for (const auto& c : cases) {
        m_prompts.errors.clear();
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
    const std::string descriptor =
        Descriptor(Version("9.0.0.0", "soon", Info("n") + AddFile(m_site.Url(), "APPPATH", "KordaxVuraza") +
                                                  AddFile(m_site.Url(), "APPPATH\\Servers\\", "servers.htm")) +
                   Version("8.0.0.0", "earlier", AddFile(m_site.Url(), "APPPATH", "never-fetched")));
    Publish("xCurrent.cfg", Current("9.0.0.0"));
    Publish("zIvirArazav.cfg", descriptor);

    EXPECT_TRUE(Check(false));
    EXPECT_TRUE(m_prompts.errors.empty()) << m_prompts.errors[0];
    EXPECT_EQ(m_app.Read("zIvirArazavTmp/zIvirArazav.cfg"), descriptor);
    EXPECT_EQ(m_app.Read("zIvirArazavTmp/Files/KordaxVuraza"), "new program");
    EXPECT_EQ(m_app.Read("zIvirArazavTmp/Files/Servers/servers.htm"), "page");
    struct stat st {};
    ASSERT_EQ(::stat((Staging() + "zIvirArazav.exe").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    for (int i = 0; i < 500 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(m_app.Read("updater-ran"), m_app.Path() + "zIvirArazavTmp\n");
    EXPECT_EQ(m_site.Log().find("never-fetched"), std::string::npos);
}

TEST_F(UpdateCheckTest, FailedDownloadOrUpdaterStartKeepsTheProgramRunning) {
    Publish("xCurrent.cfg", Current("9.0.0.0"));
    Publish("zIvirArazav.cfg", Descriptor(Version("9.0.0.0", "soon", AddFile(m_site.Url(), "APPPATH", "missing"))));
    Publish("zIvirArazav.exe", "#!/bin/sh\n");
    EXPECT_FALSE(Check(true));
    ASSERT_EQ(m_prompts.errors.size(), 2u);
    EXPECT_EQ(m_prompts.errors[1], "Failed when downloading updates !\r\nUpdate will abort !");
    // The updater arrived before the missing file; it stays until the next check.
    EXPECT_TRUE(fs::exists(Staging() + "zIvirArazav.exe"));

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
