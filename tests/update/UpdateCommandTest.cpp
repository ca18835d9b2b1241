// rarizu update check: the check's findings without a window.
#include "HttpSite.h"
#include "TempAppDir.h"
#include "UpdateSiteFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace UpdateSiteFiles;

namespace {
const std::string kRarizu = KORDAX_BIN_DIR "/rarizu";

class UpdateCommandTest : public ::testing::Test {
protected:
    UpdateCommandTest() : m_siteDir(m_app.Path() + "site/"), m_site((std::filesystem::create_directories(m_siteDir), m_siteDir)) {}

    void Publish(const std::string& name, const std::string& content) {
        std::ofstream(m_siteDir + name, std::ios::binary) << content;
    }
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), kRarizu);
        return ChildProcess::Run(args, m_out, m_err);
    }

    TempAppDir m_app;  // KORDAX_APP_DIR of the tool: the staging paths are reported inside it
    std::string m_siteDir;
    HttpSite m_site;
    std::string m_out, m_err;
};
}  // namespace

TEST_F(UpdateCommandTest, NewerReleasesAndDownloadsAsJson) {
    Publish("xCurrent.cfg", Current("3.2.0.0"));
    Publish("zIvirArazav.cfg",
            Descriptor(Version("3.2.0.0", "December 2026", Info("Trace \"hops\"") + Info("Proxies") +
                                                              AddFile(m_site.Url("bin/"), "APPPATH", "KordaxVuraza")) +
                       Version("3.1.0.0", "June 2026", "") + Version("3.0.0.0", "May 2026", Info("installed"))));
    ASSERT_EQ(Run({"update", "check", "--url", m_site.Url(), "--json"}), 0) << m_err;
    const std::string staging = m_app.Path() + "zIvirArazavTmp/";
    EXPECT_EQ(m_out,
              "{\"name\":\"Kordax Rarizu\",\"exe_name\":\"KordaxVuraza.exe\",\"installed\":\"3.0.0.0\","
              "\"latest\":\"3.2.0.0\",\"up_to_date\":false,\"releases\":["
              "{\"version\":\"3.2.0.0\",\"date\":\"December 2026\",\"info\":[\"Trace \\\"hops\\\"\",\"Proxies\"]},"
              "{\"version\":\"3.1.0.0\",\"date\":\"June 2026\",\"info\":[]}],\"downloads\":["
              "{\"file\":\"zIvirArazav.exe\",\"url\":\"" + m_site.Url("zIvirArazav.exe") + "\",\"path\":\"" + staging +
              "zIvirArazav.exe\"},"
              "{\"file\":\"KordaxVuraza\",\"url\":\"" + m_site.Url("bin/KordaxVuraza") + "\",\"path\":\"" + staging +
              "Files/KordaxVuraza\"}]}\n");
    // Only the two site files were read; nothing was fetched or staged.
    EXPECT_FALSE(std::filesystem::exists(staging));
    EXPECT_EQ(m_site.Log().find("bin/KordaxVuraza"), std::string::npos);
}

TEST_F(UpdateCommandTest, UpToDateFromTheSettingsUrl) {
    Publish("xCurrent.cfg", Current("3.0"));
    m_app.Write("KordaxVuraza.cfg", "<CONFIGURATION>\r\n\t<CONFIG NAME = \"UpdateURL\">\"" + m_site.Url() +
                                        "\"<\\CONFIG>\r\n<\\CONFIGURATION>");
    ASSERT_EQ(Run({"update", "check"}), 0) << m_err;
    EXPECT_EQ(m_out, "Kordax Rarizu: installed 3.0.0.0, latest 3.0: up to date\n");
    ASSERT_EQ(Run({"update", "check", "--json"}), 0) << m_err;
    EXPECT_NE(m_out.find("\"up_to_date\":true,\"releases\":[],\"downloads\":[]"), std::string::npos) << m_out;
}

TEST_F(UpdateCommandTest, FailuresPrintTheMessageAndExitNonZero) {
    const std::pair<std::string, std::string> cases[] = {
        {Current("9.0", "Other.exe"), "xCurrent.cfg doesnt match the exe file: kordaxvuraza\nUpdate will abort !\n"},
        {"junk", "Invalid string in version file !\nUpdate will abort !\n"},
    };
    for (const auto& [current, message] : cases) {
        Publish("xCurrent.cfg", current);
        EXPECT_EQ(Run({"update", "check", "--url", m_site.Url(), "--json"}), 1);
        EXPECT_EQ(m_err, message);
        EXPECT_EQ(m_out, "");
    }
    EXPECT_EQ(Run({"update", "check", "--url", m_site.Url("missing/")}), 1);
    EXPECT_EQ(m_err.rfind("Failed when checking for updates !\nError: ", 0), 0u) << m_err;
    EXPECT_EQ(Run({"update", "check"}), 2) << "no settings file and no --url";
    EXPECT_EQ(Run({"update", "now", "--url", m_site.Url()}), 2);
}
