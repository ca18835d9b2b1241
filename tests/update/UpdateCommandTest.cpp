// rarizu update check: the check's findings without a window.
#include "HttpSite.h"
#include "MinisignKeys.h"
#include "TempAppDir.h"
#include "UpdateSiteFiles.h"

#include <gtest/gtest.h>

#include "update/Minisign.h"
#include "update/TrustedComment.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace UpdateSiteFiles;

namespace {
// Path of the built rarizu tool, taken from the build's binary directory; Run puts it first on
// every command line.
const std::string kRarizu = KORDAX_BIN_DIR "/rarizu";

// A comment's text as a JSON string: its tabs escaped.
std::string JsonText(const std::string& text) {
    // Wraps the text in quotes and writes each tab as \t, copying every other character unchanged;
    // e.g. a<tab>b becomes "a\tb". Only tabs are escaped, so it serves only for comments whose
    // other characters need no JSON escaping.
    std::string out = "\"";
    for (const char c : text)
        out += c == '\t' ? std::string("\\t") : std::string(1, c);
    return out + "\"";
}

// A comment as the terminal shows it: its tabs as \x09.
std::string PlainTextOf(const std::string& text) {
    // Each tab becomes the four characters \x09, the form the plain-text output prints, while all
    // other characters are copied unchanged.
    std::string out;
    for (const char c : text)
        out += c == '\t' ? std::string("\\x09") : std::string(1, c);
    return out;
}

// Each test gets a fresh app directory, an HTTP site serving its site/ subfolder, and a minisign
// key pair. Publish signs files for m_release at m_signedAt, and Comment rebuilds the trusted
// comment from those same values, so expected outputs follow whatever a test sets.
class UpdateCommandTest : public ::testing::Test {
protected:
    // The comma expression creates the site folder before HttpSite is built on it. Declaration
    // order (m_app, m_siteDir, m_site) makes m_app's path ready first, so reordering those members
    // would break construction.
    UpdateCommandTest() : m_siteDir(m_app.Path() + "site/"), m_site((std::filesystem::create_directories(m_siteDir), m_siteDir)) {}

    // Skips when the minisign tool is missing, and creates the keys only after that check, so a
    // skipped test never builds MinisignKeys.
    void SetUp() override {
        if (!MinisignKeys::Available())
            GTEST_SKIP() << "the minisign tool is not installed (Debian package minisign)";
        m_keys = std::make_unique<MinisignKeys>(m_app.Path());
    }
    // Published with a signature as the site's convention asks, for m_release at m_signedAt.
    void Publish(const std::string& name, const std::string& content) {
        // Writes in binary so the signed bytes are exactly the given content; the signature lands
        // beside the file as name + ".minisig", which later tests rely on.
        std::ofstream(m_siteDir + name, std::ios::binary) << content;
        m_keys->SignRelease(m_siteDir + name, m_release, m_signedAt);
    }
    // The trusted comment Publish gives a file.
    std::string Comment(const std::string& name) const { return ReleaseTrustedComment(m_signedAt, name, m_release); }
    // Prepends the tool path and runs it as a child. Each call overwrites m_out and m_err with its
    // stdout and stderr, and returns the exit status.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), kRarizu);
        return ChildProcess::Run(args, m_out, m_err);
    }

    TempAppDir m_app;  // KORDAX_APP_DIR of the tool: the staging paths are reported inside it
    std::string m_siteDir;
    HttpSite m_site;
    std::string m_out, m_err;
    std::unique_ptr<MinisignKeys> m_keys;
    std::string m_release = "3.2.0.0";
    // Sixty seconds before the fixture was built; tests shift it to sign older or newer files than
    // the ones already checked.
    int64_t m_signedAt = int64_t(std::time(nullptr)) - 60;
};
}  // namespace

TEST_F(UpdateCommandTest, NewerReleasesAndDownloadsAsJson) {
    // xCurrent.cfg names the latest release, and zIvirArazav.cfg is the descriptor that lists
    // releases and the files to add.
    Publish("xCurrent.cfg", Current("3.2.0.0"));
    Publish("zIvirArazav.cfg",
            Descriptor(Version("3.2.0.0", "December 2026", Info("Trace \"hops\"") + Info("Proxies") +
                                                              AddFile(m_site.Url("bin/"), "APPPATH", "KordaxVuraza")) +
                       Version("3.1.0.0", "June 2026", "") + Version("3.0.0.0", "May 2026", Info("installed"))));
    // --key names the public key file, so both site files must verify by signature for status 0.
    ASSERT_EQ(Run({"update", "check", "--url", m_site.Url(), "--key", m_keys->PubFile(), "--json"}), 0) << m_err;
    // Staging folder inside the app directory. The updater exe is listed at its top level and the
    // APPPATH file under its Files/ subfolder.
    const std::string staging = m_app.Path() + "zIvirArazavTmp/";
    EXPECT_EQ(m_out,
              "{\"name\":\"Kordax Rarizu\",\"exe_name\":\"KordaxVuraza.exe\",\"installed\":\"3.0.0.0\","
              "\"latest\":\"3.2.0.0\",\"up_to_date\":false,\"releases\":["
              "{\"version\":\"3.2.0.0\",\"date\":\"December 2026\",\"info\":[\"Trace \\\"hops\\\"\",\"Proxies\"]},"
              "{\"version\":\"3.1.0.0\",\"date\":\"June 2026\",\"info\":[]}],\"downloads\":["
              "{\"file\":\"zIvirArazav.exe\",\"url\":\"" +
                  m_site.Url("zIvirArazav.exe") + "\",\"path\":\"" + staging +
                  "zIvirArazav.exe\",\"verified_by\":\"signature\"},"
                  "{\"file\":\"KordaxVuraza\",\"url\":\"" +
                  m_site.Url("bin/KordaxVuraza") + "\",\"path\":\"" + staging +
                  "Files/KordaxVuraza\",\"verified_by\":\"signature\"}],\"files\":["
                  "{\"file\":\"xCurrent.cfg\",\"url\":\"" +
                  m_site.Url("xCurrent.cfg") +
                  "\",\"verified\":\"signature\",\"trusted_comment\":" + JsonText(Comment("xCurrent.cfg")) +
                  "},"
                  "{\"file\":\"zIvirArazav.cfg\",\"url\":\"" +
                  m_site.Url("zIvirArazav.cfg") +
                  "\",\"verified\":\"signature\",\"trusted_comment\":" + JsonText(Comment("zIvirArazav.cfg")) +
                  "}],\"installable\":true,\"refusal\":null,\"last_verified_version\":\"3.2.0.0\","
                  "\"last_signature_time\":" +
                  std::to_string(m_signedAt) + "}\n");
    // Only the two site files were read; nothing was fetched or staged.
    EXPECT_FALSE(std::filesystem::exists(staging));
    // The site's request log has no entry for the added file; find returning npos proves it was
    // never requested.
    EXPECT_EQ(m_site.Log().find("bin/KordaxVuraza"), std::string::npos);
}

// With no --url or --key, both come from KordaxVuraza.cfg in the app directory. Because latest
// equals installed, the output lists no releases or downloads.
TEST_F(UpdateCommandTest, UpToDateFromTheSettingsUrlAndKey) {
    m_release = "3.0";
    Publish("xCurrent.cfg", Current("3.0"));
    // Settings in the app's own format: CRLF lines, tab indent, quoted values and backslash
    // closing tags. The key is given inline as the public key line rather than as a file.
    m_app.Write("KordaxVuraza.cfg", "<CONFIGURATION>\r\n\t<CONFIG NAME = \"UpdateURL\">\"" + m_site.Url() +
                                        "\"<\\CONFIG>\r\n\t<CONFIG NAME = \"UpdatePublicKey\">\"" +
                                        m_keys->PublicKeyLine() + "\"<\\CONFIG>\r\n<\\CONFIGURATION>");
    ASSERT_EQ(Run({"update", "check"}), 0) << m_err;
    // The plain report prints the trusted comment's tabs as \x09, hence PlainTextOf.
    EXPECT_EQ(m_out,
              "Kordax Rarizu: installed 3.0.0.0, latest 3.0: up to date\nFiles read:\n"
              "  xCurrent.cfg: verified by signature (" +
                  PlainTextOf(Comment("xCurrent.cfg")) + ")\n");
    ASSERT_EQ(Run({"update", "check", "--json"}), 0) << m_err;
    EXPECT_NE(m_out.find("\"up_to_date\":true,\"releases\":[],\"downloads\":[]"), std::string::npos) << m_out;
}

// Nothing can vouch for a plain-http site without a key: the check says so
// and decides nothing, whatever the site says; a script sees it in the status.
TEST_F(UpdateCommandTest, AnUnverifiableSiteDecidesNothing) {
    // A version equal to the installed one and a newer one must give the same refusal, so the
    // outcome cannot depend on the unverified content.
    for (const std::string version : {"3.0.0.0", "3.2.0.0"}) {
        SCOPED_TRACE(version);
        Publish("xCurrent.cfg", Current(version));
        EXPECT_EQ(Run({"update", "check", "--url", m_site.Url()}), 1);
        EXPECT_EQ(m_out, "");
        EXPECT_EQ(m_err,
                  "The update site's files cannot be verified: they come over plain http and no update key is "
                  "set !\nSet the update key in Options or use an https update address.\n");
        EXPECT_EQ(Run({"update", "check", "--url", m_site.Url(), "--json"}), 1);
        // rfind(..., 0) == 0 checks that the output starts with this prefix: only the installed
        // version, up_to_date false, and the file refused as unsigned.
        EXPECT_EQ(m_out.rfind("{\"installed\":\"3.0.0.0\",\"up_to_date\":false,\"files\":[{\"file\":\"xCurrent.cfg\","
                              "\"url\":\"" +
                                  m_site.Url("xCurrent.cfg") +
                                  "\",\"verified\":false,\"refusal\":"
                                  "\"unsigned\",\"message\":",
                              0),
                  0u)
            << m_out;
        EXPECT_EQ(m_out.find(version == "3.0.0.0" ? "latest" : version), std::string::npos)
            << "nothing of the unverified file is told";
    }
    // This is checked after both rounds: refusing xCurrent.cfg stops the check before the
    // descriptor is requested.
    EXPECT_EQ(m_site.Log().find("zIvirArazav.cfg"), std::string::npos) << "the descriptor was not even asked for";
}

// A refused file says why in one word, beside what is kept of the site; no
// text of a file reaches the terminal unescaped.
TEST_F(UpdateCommandTest, RefusalsAndTheKeptStateAsJson) {
    const std::string key = m_keys->PubFile();
    Publish("xCurrent.cfg", Current("3.2.0.0"));
    Publish("zIvirArazav.cfg", Descriptor(Version("3.2.0.0", "December 2026", "")));
    ASSERT_EQ(Run({"update", "check", "--url", m_site.Url(), "--key", key, "--json"}), 0) << m_err;
    const std::string kept =
        "\"last_verified_version\":\"3.2.0.0\",\"last_signature_time\":" + std::to_string(m_signedAt) + "}\n";
    EXPECT_TRUE(m_out.ends_with(kept)) << m_out;

    // An older release, signed 1000 seconds earlier, must be refused as replay, while the kept
    // state at the end stays the first one.
    m_release = "3.1.0.0";
    m_signedAt -= 1000;
    Publish("xCurrent.cfg", Current("3.1.0.0"));
    EXPECT_EQ(Run({"update", "check", "--url", m_site.Url(), "--key", key, "--json"}), 1);
    EXPECT_NE(m_out.find("\"refusal\":\"replay\",\"message\":\"The update site offers an older release than it did "
                         "before: xCurrent.cfg names version 3.1.0.0, but version 3.2.0.0 was verified before."),
              std::string::npos)
        << m_out;
    EXPECT_TRUE(m_out.ends_with(kept)) << m_out;
    // The same message also opens stderr.
    EXPECT_EQ(m_err.rfind("The update site offers an older release than it did before", 0), 0u) << m_err;

    // A signed version that is no version: its text comes back escaped.
    m_release = "\x1b]0;PWNED\x07";
    // The signing time moves to 1000 seconds after the first signature, so the error comes from
    // the version text rather than from an older signature.
    m_signedAt += 2000;
    Publish("xCurrent.cfg", Current(m_release));
    EXPECT_EQ(Run({"update", "check", "--url", m_site.Url(), "--key", key}), 1);
    // The control bytes show as \x1b and \x07 inside single quotes, both in the text and in the
    // message format.
    EXPECT_EQ(m_err, "'\\x1b]0;PWNED\\x07' is not a valid integer value\nUpdate will abort !\n");
}

// update verify checks one file as an update would: with the key given or the
// settings' key, its name and release, the prehashed form only.
TEST_F(UpdateCommandTest, VerifyOneFile) {
    Publish("zIvirArazav.exe", "updater");
    const std::string file = m_siteDir + "zIvirArazav.exe";
    const std::string sig = file + ".minisig";
    // --key also accepts the public key line itself. key_id is the text form of the id parsed from
    // that same line.
    EXPECT_EQ(Run({"update", "verify", file, sig, "--key", m_keys->PublicKeyLine(), "--json"}), 0);
    EXPECT_EQ(m_out, "{\"file\":\"" + file + "\",\"name\":\"zIvirArazav.exe\",\"verified\":true,\"key_id\":\"" +
                         MinisignKeyIdText(ParseMinisignPublicKey(m_keys->PublicKeyLine()).keyId) +
                         "\",\"trusted_comment\":" + JsonText(Comment("zIvirArazav.exe")) + "}\n");
    // Settings holding only the key, so the cases below that pass no --key use it.
    m_app.Write("KordaxVuraza.cfg", "<CONFIGURATION>\r\n\t<CONFIG NAME = \"UpdatePublicKey\">\"" +
                                        m_keys->PublicKeyLine() + "\"<\\CONFIG>\r\n<\\CONFIGURATION>");
    // Same bytes under another name, to test the name bound into the trusted comment.
    const std::string copy = m_siteDir + "renamed.bin";
    std::filesystem::copy_file(file, copy);
    // Each case gives the extra arguments, the exit status and the exact stderr. Status 2 is a
    // usage error whose stderr is not compared.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{file, sig}, 0, ""},
        {{file, sig, "--release", "3.2.0.0"}, 0, ""},
        {{copy, sig, "--name", "zIvirArazav.exe"}, 0, ""},
        {{copy, sig}, 1, "renamed.bin comes with the signature of zIvirArazav.exe !\n"},
        {{file, sig, "--release", "3.1.0.0"},
         1,
         "zIvirArazav.exe is signed for release 3.2.0.0, not for release 3.1.0.0 !\n"},
        {{file, sig, "--key", "junk"},
         1,
         "The update key is not a minisign public key: its text is not 42 bytes in base64 !\n"},
        {{file}, 2, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"update", "verify"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // c.args[0] labels a failure with the file that was checked.
        EXPECT_EQ(Run(args), c.status) << c.args[0];
        if (c.status != 2) {
            EXPECT_EQ(m_err, c.err) << c.args[0];
        }
    }
    // What an update refuses, verify refuses, and says why by its code.
    MinisignKeys other(m_app.Path(), "other");
    // Each entry spoils or re-signs the freshly published file in one way and names the one-word
    // refusal code expected in the JSON.
    const struct {
        const char* what;
        std::function<void()> sign;
        const char* refusal;
    } refused[] = {
        {"changed after signing", [&] { std::ofstream(file, std::ios::app) << "!"; }, "changed"},
        {"by another key", [&] { other.SignRelease(file, m_release); }, "other-key"},
        {"in the legacy form", [&] { m_keys->Sign(file, Comment("zIvirArazav.exe"), true); }, "legacy"},
        {"naming no file", [&] { m_keys->Sign(file, "Kordax Rarizu demo release: zIvirArazav.exe"); }, "unbound"},
        {"with a garbage signature", [&] { std::ofstream(sig) << "<html>"; }, "bad-signature"},
    };
    // Publish restores a good file and signature first, so each case starts from the same state.
    // No --key is passed, so the settings key is used.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        Publish("zIvirArazav.exe", "updater");
        r.sign();
        EXPECT_EQ(Run({"update", "verify", file, sig, "--json"}), 1);
        EXPECT_NE(m_out.find("\"verified\":false"), std::string::npos) << m_out;
        EXPECT_NE(m_out.find(std::string("\"refusal\":\"") + r.refusal + "\""), std::string::npos) << m_out;
    }
}

// Each bad xCurrent.cfg prints its message followed by "Update will abort !" and writes nothing to
// stdout, even with --json.
TEST_F(UpdateCommandTest, FailuresPrintTheMessageAndExitNonZero) {
    const std::pair<std::string, std::string> cases[] = {
        {Current("9.0", "Other.exe"), "xCurrent.cfg doesnt match the exe file: kordaxvuraza\nUpdate will abort !\n"},
        {"junk", "Invalid string in version file !\nUpdate will abort !\n"},
    };
    for (const auto& [current, message] : cases) {
        Publish("xCurrent.cfg", current);
        EXPECT_EQ(Run({"update", "check", "--url", m_site.Url(), "--key", m_keys->PubFile(), "--json"}), 1);
        EXPECT_EQ(m_err, message);
        EXPECT_EQ(m_out, "");
    }
    // An address with nothing behind it fails with a network error, whose text is checked only up
    // to "Error: ".
    EXPECT_EQ(Run({"update", "check", "--url", m_site.Url("missing/")}), 1);
    EXPECT_EQ(m_err.rfind("Failed when checking for updates !\nError: ", 0), 0u) << m_err;
    // Status 2 marks usage errors: here a check with no address from settings or --url, and update
    // now.
    EXPECT_EQ(Run({"update", "check"}), 2) << "no settings file and no --url";
    EXPECT_EQ(Run({"update", "now", "--url", m_site.Url()}), 2);
}

// Without a key only https counts, and only with a certificate the system
// trusts; an https site may not hand the client on to plain http.
TEST_F(UpdateCommandTest, HttpsCountsOnlyWithACertificateTheSystemTrusts) {
    // Serves the same site folder over TLS with a certificate kept under tls/.
    HttpsSite https(m_siteDir, m_app.Path() + "tls/");
    Publish("xCurrent.cfg", Current("3.2.0.0"));
    Publish("zIvirArazav.cfg",
            Descriptor(Version("3.2.0.0", "December 2026", AddFile(https.Url("bin/"), "APPPATH", "KordaxVuraza"))));
    // With no key and a certificate the system does not trust, the check fails with curl's SSL
    // certificate message.
    EXPECT_EQ(Run({"update", "check", "--url", https.Url(), "--json"}), 1);
    EXPECT_EQ(m_err.rfind("Failed when checking for updates !\nError: SSL certificate problem", 0), 0u) << m_err;

    std::string whyNot;
    // Skips where the child cannot be made to trust the test certificate; whyNot carries the
    // reason.
    if (!CanTrustCertificateInChild(whyNot))
        GTEST_SKIP() << whyNot;
    // Once the certificate is trusted, both the downloads and the site files count as verified by
    // https instead of by signature.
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

    // The https site's redirect endpoint points the client at the plain http site. fetch must fail
    // with a "not supported" error and print nothing.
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
    // 5 MiB plus 123 bytes in the pattern i*131 mod 251, so the data is varied and not a whole
    // number of megabytes; e.g. byte 2 is 262 mod 251 = 11.
    std::string big(5 * 1024 * 1024 + 123, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 131 % 251);
    Publish("big.bin", big);
    const std::string out = m_app.Path() + "out.bin";
    // With --key, the file is written to -o only after it verifies, and stderr reports the trusted
    // comment.
    ASSERT_EQ(Run({"fetch", "--key", m_keys->PubFile(), "-o", out, m_site.Url("big.bin")}), 0) << m_err;
    EXPECT_EQ(m_err, out + ": verified by signature: " + PlainTextOf(Comment("big.bin")) + "\n");
    ASSERT_EQ(Run({"fetch", "--key", m_keys->PubFile(), "--release", "3.2.0.0", "-o", out, m_site.Url("big.bin")}), 0)
        << m_err;
    EXPECT_EQ(Run({"fetch", "--key", m_keys->PubFile(), "--release", "3.1.0.0", "-o", out, m_site.Url("big.bin")}), 1);
    EXPECT_EQ(m_err, "big.bin is signed for release 3.2.0.0, not for release 3.1.0.0 !\n");
    // The signature of another file served under this name is refused.
    std::filesystem::copy_file(m_siteDir + "big.bin", m_siteDir + "notes.txt");
    std::filesystem::copy_file(m_siteDir + "big.bin.minisig", m_siteDir + "notes.txt.minisig");
    EXPECT_EQ(Run({"fetch", "--key", m_keys->PubFile(), "-o", out, m_site.Url("notes.txt")}), 1);
    EXPECT_EQ(m_err, "notes.txt comes with the signature of big.bin !\n");
    // out.bin still holds the first verified download, so the refused fetches left it untouched.
    EXPECT_EQ(m_app.Read("out.bin"), big);

    big[3 * 1024 * 1024] ^= 1;  // one bit in the fourth megabyte, after signing
    std::ofstream(m_siteDir + "big.bin", std::ios::binary) << big;
    // A file already at the output path must survive the refused fetch of the changed big.bin.
    m_app.Write("out.bin", "the verified one");
    EXPECT_EQ(Run({"fetch", "--key", m_keys->PubFile(), "-o", out, m_site.Url("big.bin")}), 1);
    EXPECT_EQ(m_err, "big.bin does not match its signature: it was changed after signing !\n");
    EXPECT_EQ(m_app.Read("out.bin"), "the verified one");
    // A key without -o is a usage error, so the status is 2.
    EXPECT_EQ(Run({"fetch", "--key", m_keys->PubFile(), m_site.Url("big.bin")}), 2) << "a key wants -o";
    // An empty key would trust any https file: it is a mistake, not "no key".
    EXPECT_EQ(Run({"fetch", "--key", "", "-o", out, m_site.Url("big.bin")}), 2);
    // A key of one space is also a usage error rather than no key.
    EXPECT_EQ(Run({"update", "check", "--key", " ", "--url", m_site.Url()}), 2);
}
