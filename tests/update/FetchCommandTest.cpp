// rarizu fetch, run as a program against python's http.server on loopback.
// The application directory is an empty temporary one, so no settings file
// brings in a proxy or a time-out.
#include "HttpSite.h"
#include "ProxyPeers.h"
#include "TempAppDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {
// The binary is found through the build's output directory macro, so the tests run the freshly
// built program.
const std::string kRarizu = std::string(KORDAX_BIN_DIR) + "/rarizu";

// Every byte value over and over, zero bytes among them.
std::string EveryByteValue(size_t size) {
    // Since 7 is odd, i * 7 % 256 runs through all 256 values in every 256 bytes; for example, i =
    // 37 gives 259 % 256 = 3, and i = 256 gives 0 again.
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i)
        body[i] = char(i * 7 % 256);
    return body;
}

class FetchCommandTest : public testing::Test {
protected:
    FetchCommandTest() {
        // The file is written before the site starts, so it can be served from the site folder
        // right away.
        dir.Write("site/binary.bin", EveryByteValue(300000));
        site = std::make_unique<HttpSite>(dir.Path() + "site");
    }

    struct Result {
        int code = -1;
        std::string out, err;
    };
    // Prepends the program and its "fetch" subcommand, then runs it as a child process with a time
    // limit, capturing the exit code and both output streams.
    Result Fetch(std::vector<std::string> args) {
        args.insert(args.begin(), {kRarizu, "fetch"});
        Result r;
        r.code = ChildProcess::Run(args, r.out, r.err, 30000);
        return r;
    }

    TempAppDir dir;
    std::unique_ptr<HttpSite> site;
};

TEST_F(FetchCommandTest, BodyGoesToStandardOutputOrTheFileByteForByte) {
    const std::string body = dir.Read("site/binary.bin");
    const Result toOutput = Fetch({site->Url("binary.bin")});
    EXPECT_EQ(toOutput.code, 0) << toOutput.err;
    // The comparison uses EXPECT_TRUE so a mismatch reports the two sizes instead of printing
    // 300000 bytes.
    EXPECT_TRUE(toOutput.out == body) << toOutput.out.size() << " bytes instead of " << body.size();
    EXPECT_EQ(toOutput.err, "");

    const std::string path = dir.Path() + "fetched.bin";
    const Result toFile = Fetch({"-o", path, site->Url("binary.bin")});
    EXPECT_EQ(toFile.code, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_TRUE(dir.Read("fetched.bin") == body);
}

TEST_F(FetchCommandTest, ProxyFromTheFlags) {
    if (const std::string why = TinyProxy::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    TinyProxy tinyproxy(dir.Path() + "tinyproxy");
    // The query string marks this request so it can be found in both the proxy log and the site
    // log.
    const std::string url = site->Url("binary.bin?through-tinyproxy");
    const Result r = Fetch({"--proxy-type", "4", "--proxy", "127.0.0.1:" + std::to_string(tinyproxy.Port()),
                            "--proxy-user", TinyProxy::kUser, "--proxy-password", TinyProxy::kPassword, url});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out == dir.Read("site/binary.bin"));
    EXPECT_TRUE(tinyproxy.SawRequest(url)) << tinyproxy.Log();
    // The site saw the request come from the proxy's outgoing address, which shows the body really
    // went through the proxy.
    EXPECT_EQ(RequesterOf(site->Log(), "/binary.bin?through-tinyproxy"), kProxyOutAddress);
}

TEST_F(FetchCommandTest, FailuresExitWithTheMessageOnStandardError) {
    const std::string unwritable = dir.Path() + "no-such-directory/file.bin";
    const struct {
        const char* name;
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {"HTTP error status", {site->Url("missing.bin")}, 1, "The requested URL returned error: 404\n"},
        {"unwritable file", {"-o", unwritable, site->Url("binary.bin")}, 1, "Could not write file: " + unwritable + "\n"},
        {"proxy without a port", {"--proxy", "127.0.0.1", site->Url("binary.bin")}, 2,
         "rarizu: --proxy wants HOST:PORT, not '127.0.0.1'\nTry 'rarizu --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Fetch(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // A failed write leaves no directory behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "no-such-directory"));
}
}  // namespace
