// rarizu update check: the check's findings without a window.
#include "HttpSite.h"
#include "MinisignKeys.h"
#include "TempAppDir.h"
#include "UpdateSiteFiles.h"

#include <gtest/gtest.h>

#include "update/Minisign.h"

#include <filesystem>
#include <fstream>

using namespace UpdateSiteFiles;

namespace {
const std::string kRarizu = KORDAX_BIN_DIR "/rarizu";

class UpdateCommandTest : public ::testing::Test {
protected:
    UpdateCommandTest() : m_siteDir(m_app.Path() + "site/"), m_site((std::filesystem::create_directories(m_siteDir), m_siteDir)) {}

    void SetUp() override {
        if (!MinisignKeys::Available())
            GTEST_SKIP() << "the minisign tool is not installed (Debian package minisign)";
        m_keys = std::make_unique<MinisignKeys>(m_app.Path());
    }
    // Published with a signature whose trusted comment names the file.
    void Publish(const std::string& name, const std::string& content) {
        std::ofstream(m_siteDir + name, std::ios::binary) << content;
        m_keys->Sign(m_siteDir + name, "for " + name);
    }
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), kRarizu);
        return ChildProcess::Run(args, m_out, m_err);
    }

    TempAppDir m_app;  // KORDAX_APP_DIR of the tool: the staging paths are reported inside it
    std::string m_siteDir;
    HttpSite m_site;
    std::string m_out, m_err;
    std::unique_ptr<MinisignKeys> m_keys;
};
}  // namespace

TEST_F(UpdateCommandTest, NewerReleasesAndDownloadsAsJson) {
    Publish("xCurrent.cfg", Current("3.2.0.0"));
    Publish("zIvirArazav.cfg",
            Descriptor(Version("3.2.0.0", "December 2026", Info("Trace \"hops\"") + Info("Proxies") +
                                                              AddFile(m_site.Url("bin/"), "APPPATH", "KordaxVuraza")) +
                       Version("3.1.0.0", "June 2026", "") + Version("3.0.0.0", "May 2026", Info("installed"))));
    ASSERT_EQ(Run({"update", "check", "--url", m_site.Url(), "--key", m_keys->PubFile(), "--json"}), 0) << m_err;
    const std::string staging = m_app.Path() + "zIvirArazavTmp/";
    EXPECT_EQ(m_out,
              "{\"name\":\"Kordax Rarizu\",\"exe_name\":\"KordaxVuraza.exe\",\"installed\":\"3.0.0.0\","
              "\"latest\":\"3.2.0.0\",\"up_to_date\":false,\"releases\":["
              "{\"version\":\"3.2.0.0\",\"date\":\"December 2026\",\"info\":[\"Trace \\\"hops\\\"\",\"Proxies\"]},"
              "{\"version\":\"3.1.0.0\",\"date\":\"June 2026\",\"info\":[]}],\"downloads\":["
              "{\"file\":\"zIvirArazav.exe\",\"url\":\"" + m_site.Url("zIvirArazav.exe") + "\",\"path\":\"" + staging +
              "zIvirArazav.exe\",\"verified_by\":\"signature\"},"
              "{\"file\":\"KordaxVuraza\",\"url\":\"" + m_site.Url("bin/KordaxVuraza") + "\",\"path\":\"" + staging +
              "Files/KordaxVuraza\",\"verified_by\":\"signature\"}],\"files\":["
              "{\"file\":\"xCurrent.cfg\",\"url\":\"" + m_site.Url("xCurrent.cfg") +
              "\",\"verified\":\"signature\",\"trusted_comment\":\"for xCurrent.cfg\"},"
              "{\"file\":\"zIvirArazav.cfg\",\"url\":\"" + m_site.Url("zIvirArazav.cfg") +
              "\",\"verified\":\"signature\",\"trusted_comment\":\"for zIvirArazav.cfg\"}],\"installable\":true}\n");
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
    // Without a key nothing over plain http verifies; being up to date, nothing was to be installed.
    EXPECT_NE(m_out.find("{\"file\":\"xCurrent.cfg\",\"url\":\"" + m_site.Url("xCurrent.cfg") +
                         "\",\"verified\":false,\"refusal\":\"The update files are not signed by a trusted key !"),
              std::string::npos)
        << m_out;
}

// A newer version that nothing vouches for is told, refused, and the exit status says so.
TEST_F(UpdateCommandTest, UnverifiedNewerVersionExitsWithOne) {
    Publish("xCurrent.cfg", Current("3.2.0.0"));
    EXPECT_EQ(Run({"update", "check", "--url", m_site.Url()}), 1) << m_err;
    EXPECT_EQ(m_out, "Kordax Rarizu: installed 3.0.0.0, latest 3.2.0.0: a newer version is available\nFiles read:\n"
                     "  xCurrent.cfg: not verified: Version 3.2.0.0 of Kordax Rarizu is available. The update files are "
                     "not signed by a trusted key ! Set the update key in Options or use an https update address.\n");
    EXPECT_EQ(m_site.Log().find("zIvirArazav.cfg"), std::string::npos) << "the descriptor was not even asked for";
}

// update verify checks one file as an update would, with the key given or the settings' key.
TEST_F(UpdateCommandTest, VerifyOneFile) {
    Publish("zIvirArazav.exe", "updater");
    const std::string file = m_siteDir + "zIvirArazav.exe";
    EXPECT_EQ(Run({"update", "verify", file, file + ".minisig", "--key", m_keys->PublicKeyLine(), "--json"}), 0);
    EXPECT_EQ(m_out, "{\"file\":\"" + file + "\",\"verified\":true,\"key_id\":\"" +
                         MinisignKeyIdText(ParseMinisignPublicKey(m_keys->PublicKeyLine()).keyId) +
                         "\",\"trusted_comment\":\"for zIvirArazav.exe\"}\n");
    m_app.Write("KordaxVuraza.cfg", "<CONFIGURATION>\r\n\t<CONFIG NAME = \"UpdatePublicKey\">\"" +
                                        m_keys->PublicKeyLine() + "\"<\\CONFIG>\r\n<\\CONFIGURATION>");
    EXPECT_EQ(Run({"update", "verify", file, file + ".minisig"}), 0) << m_err;
    std::ofstream(file, std::ios::app) << "!";
    EXPECT_EQ(Run({"update", "verify", file, file + ".minisig"}), 1);
    EXPECT_EQ(m_err, "zIvirArazav.exe does not match its signature: it was changed after signing !\n");
    MinisignKeys other(m_app.Path(), "other");
    EXPECT_EQ(Run({"update", "verify", file, file + ".minisig", "--key", other.PubFile()}), 1);
    EXPECT_NE(m_err.find("is signed by the key"), std::string::npos) << m_err;
    EXPECT_EQ(Run({"update", "verify", file, file + ".minisig", "--key", "junk"}), 1);
    EXPECT_EQ(m_err, "The update key is not a minisign public key: its text is not 42 bytes in base64 !\n");
    EXPECT_EQ(Run({"update", "verify", file}), 2);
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

// Without a key only https counts, and only with a certificate the system
// trusts; an https site may not hand the client on to plain http.
TEST_F(UpdateCommandTest, HttpsCountsOnlyWithACertificateTheSystemTrusts) {
    HttpsSite https(m_siteDir, m_app.Path() + "tls/");
    Publish("xCurrent.cfg", Current("3.2.0.0"));
    Publish("zIvirArazav.cfg",
            Descriptor(Version("3.2.0.0", "December 2026", AddFile(https.Url("bin/"), "APPPATH", "KordaxVuraza"))));
    EXPECT_EQ(Run({"update", "check", "--url", https.Url(), "--json"}), 1);
    EXPECT_EQ(m_err.rfind("Failed when checking for updates !\nError: SSL certificate problem", 0), 0u) << m_err;

    std::string whyNot;
    if (!CanTrustCertificateInChild(whyNot))
        GTEST_SKIP() << whyNot;
    ASSERT_EQ(RunTrustingCertificate(https.CertFile(), {kRarizu, "update", "check", "--url", https.Url(), "--json"},
                                     m_out, m_err),
              0)
        << m_err;
    EXPECT_NE(m_out.find("\"verified_by\":\"https\"}],\"files\":[{\"file\":\"xCurrent.cfg\",\"url\":\"" +
                         https.Url("xCurrent.cfg") + "\",\"verified\":\"https\"},{\"file\":\"zIvirArazav.cfg\""),
              std::string::npos)
        << m_out;

    // A release file over plain http, with no key to check it: refused before anything is fetched.
    Publish("zIvirArazav.cfg",
            Descriptor(Version("3.2.0.0", "December 2026", AddFile(m_site.Url("bin/"), "APPPATH", "KordaxVuraza"))));
    EXPECT_EQ(RunTrustingCertificate(https.CertFile(), {kRarizu, "update", "check", "--url", https.Url()}, m_out, m_err),
              1);
    EXPECT_EQ(m_err, "KordaxVuraza: The update files are not signed by a trusted key !\nSet the update key in "
                     "Options or use an https update address.\nUpdate will abort !\n");

    EXPECT_EQ(RunTrustingCertificate(https.CertFile(),
                                     {kRarizu, "fetch", https.Url("redirect?to=" + m_site.Url("xCurrent.cfg"))}, m_out,
                                     m_err),
              1);
    EXPECT_NE(m_err.find("not supported"), std::string::npos) << m_err;
    EXPECT_EQ(m_out, "");
}

// fetch --key fetches as an update does: a file of several megabytes (hashed
// on a thread of its own while it arrives) is kept only when it verified, and
// an old file at the path stays when it does not.
TEST_F(UpdateCommandTest, FetchWithAKeyKeepsOnlyAVerifiedFile) {
    std::string big(5 * 1024 * 1024 + 123, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 131 % 251);
    Publish("big.bin", big);
    const std::string out = m_app.Path() + "out.bin";
    ASSERT_EQ(Run({"fetch", "--key", m_keys->PubFile(), "-o", out, m_site.Url("big.bin")}), 0) << m_err;
    EXPECT_EQ(m_err, out + ": verified by signature: for big.bin\n");
    EXPECT_EQ(m_app.Read("out.bin"), big);

    big[3 * 1024 * 1024] ^= 1;  // one bit in the fourth megabyte, after signing
    std::ofstream(m_siteDir + "big.bin", std::ios::binary) << big;
    m_app.Write("out.bin", "the verified one");
    EXPECT_EQ(Run({"fetch", "--key", m_keys->PubFile(), "-o", out, m_site.Url("big.bin")}), 1);
    EXPECT_EQ(m_err, "big.bin does not match its signature: it was changed after signing !\n");
    EXPECT_EQ(m_app.Read("out.bin"), "the verified one");
    EXPECT_EQ(Run({"fetch", "--key", m_keys->PubFile(), m_site.Url("big.bin")}), 2) << "a key wants -o";
    // An empty key would trust any https file: it is a mistake, not "no key".
    EXPECT_EQ(Run({"fetch", "--key", "", "-o", out, m_site.Url("big.bin")}), 2);
    EXPECT_EQ(Run({"update", "check", "--key", " ", "--url", m_site.Url()}), 2);
}
