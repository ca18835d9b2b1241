// Every proxy type of the HTTP client through a real proxy on loopback:
// danted for SOCKS 4 and 5 (with and without a user name), ssh -D for
// SOCKS 4a (dante does not speak it), tinyproxy for an HTTP proxy with basic
// authentication. Each request carries a tag in its query so that the origin
// server's log and the proxy's log can be matched to it; after each proxy,
// type 0 must send the next request direct while the proxy still runs.
//
// Dante checks SOCKS 5 user names against the system's password files only,
// so its proxy user lives in a passwd and shadow of the test's own, bound over
// the system's inside a private mount namespace: nothing in /etc changes, and
// without root (no namespace) that one test skips.
#include "ErrorOf.h"
#include "HttpSite.h"
#include "ProxyPeers.h"
#include "TempAppDir.h"
#include "update/HTTP.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {
const char* const kBody = "served by the origin\n";

class HttpProxyTest : public testing::Test {
protected:
    HttpProxyTest() {
        dir.Write("site/page.txt", kBody);
        site = std::make_unique<HttpSite>(dir.Path() + "site");
    }

    std::string PageUrl(const std::string& tag) const { return site->Url("page.txt?" + tag); }
    // The outcome of a GET of the page with the tag: the body or the error's text.
    std::string Fetch(const std::string& tag) {
        std::string body;
        const std::string error = ErrorOf([&] { body = http.Get(PageUrl(tag)); });
        return body.empty() ? error : body;
    }
    // Where the origin saw the tagged request come from: kProxyOutAddress
    // through danted or tinyproxy, 127.0.0.1 direct, empty when never.
    std::string RequesterOf(const std::string& tag) { return ::RequesterOf(site->Log(), "/page.txt?" + tag); }

    TempAppDir dir;
    std::unique_ptr<HttpSite> site;
    HTTP http;
};

TEST_F(HttpProxyTest, Socks4AndSocks5WithoutAuthenticationThroughDante) {
    if (const std::string why = DanteProxy::Unavailable(DanteProxy::Method::None); !why.empty())
        GTEST_SKIP() << why;
    DanteProxy dante(dir.Path() + "dante", DanteProxy::Method::None);
    const struct {
        const char* tag;
        uint8_t type;
        int socksVersion;
    } cases[] = {{"socks4", kProxySocks4, 4}, {"socks5", kProxySocks5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Credentials are stored, but without the flag SOCKS 5 offers none.
        http.SetProxy(c.type, "127.0.0.1", dante.Port(), false, DanteProxy::kUser, DanteProxy::kPassword);
        EXPECT_EQ(Fetch(c.tag), kBody);
        EXPECT_EQ(RequesterOf(c.tag), kProxyOutAddress);
        EXPECT_TRUE(dante.Relayed(c.socksVersion, site->Port())) << dante.Log();
    }
    EXPECT_EQ(dante.CountLogLines("username%"), 0u) << dante.Log();

    const size_t relayed = dante.CountLogLines("tcp/connect [");
    http.SetProxy(kProxyNone, "127.0.0.1", dante.Port(), true, DanteProxy::kUser, DanteProxy::kPassword);
    EXPECT_EQ(Fetch("direct"), kBody);
    EXPECT_EQ(RequesterOf("direct"), "127.0.0.1");
    EXPECT_EQ(dante.CountLogLines("tcp/connect ["), relayed);
}

TEST_F(HttpProxyTest, Socks5LogsInOnlyWhenAskedTo) {
    if (const std::string why = DanteProxy::Unavailable(DanteProxy::Method::UserName); !why.empty())
        GTEST_SKIP() << why;
    DanteProxy dante(dir.Path() + "dante", DanteProxy::Method::UserName);
    const struct {
        const char* tag;
        bool authenticate;
        const char* password;
        bool passes;
    } cases[] = {
        {"logged-in", true, DanteProxy::kPassword, true},
        {"flag-off", false, DanteProxy::kPassword, false},  // no method dante accepts is offered
        {"wrong-password", true, "not-the-password", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        http.SetProxy(kProxySocks5, "127.0.0.1", dante.Port(), c.authenticate, DanteProxy::kUser, c.password);
        const std::string outcome = Fetch(c.tag);
        if (c.passes) {
            EXPECT_EQ(outcome, kBody);
            EXPECT_EQ(RequesterOf(c.tag), kProxyOutAddress);
            EXPECT_TRUE(dante.Relayed(5, site->Port(), DanteProxy::kUser)) << dante.Log();
        } else {
            EXPECT_NE(outcome, kBody);
            EXPECT_NE(outcome, "(no error)");
            EXPECT_EQ(RequesterOf(c.tag), "");
        }
    }

    http.SetProxy(kProxyNone, "127.0.0.1", dante.Port(), true, DanteProxy::kUser, DanteProxy::kPassword);
    EXPECT_EQ(Fetch("direct"), kBody);
    EXPECT_EQ(RequesterOf("direct"), "127.0.0.1");
}

TEST_F(HttpProxyTest, Socks4aThroughSshDynamicForwarding) {
    if (const std::string why = SshSocksProxy::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    std::unique_ptr<SshSocksProxy> ssh;
    try {
        ssh = std::make_unique<SshSocksProxy>(dir.Path() + "ssh");
    } catch (const std::runtime_error& e) {
        // As root the login cannot fail for want of an account; as anyone
        // else it depends on that user's account.
        if (::geteuid() != 0)
            GTEST_SKIP() << "an sshd without root could not log this user in: " << e.what();
        throw;
    }
    // The origin sees 127.0.0.1 either way: the ssh client's log is the witness.
    http.SetProxy(kProxySocks4a, "127.0.0.1", ssh->Port(), true, "someone", "secret");
    EXPECT_EQ(Fetch("socks4a"), kBody);
    EXPECT_TRUE(ssh->Relayed4a(site->Port())) << ssh->Log();

    const size_t requests = ssh->Requests();
    http.SetProxy(kProxyNone, "127.0.0.1", ssh->Port(), false, {}, {});
    EXPECT_EQ(Fetch("direct"), kBody);
    EXPECT_EQ(RequesterOf("direct"), "127.0.0.1");
    EXPECT_EQ(ssh->Requests(), requests);
}

TEST_F(HttpProxyTest, HttpProxyIsOfferedTheStoredCredentialsWhateverTheFlag) {
    if (const std::string why = TinyProxy::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    TinyProxy tinyproxy(dir.Path() + "tinyproxy");
    const struct {
        const char* tag;
        bool authenticate;
        const char* user;
        const char* password;
        const char* outcome;  // the body, or the error's text
    } cases[] = {
        {"flag-on", true, TinyProxy::kUser, TinyProxy::kPassword, kBody},
        {"flag-off", false, TinyProxy::kUser, TinyProxy::kPassword, kBody},
        // tinyproxy answers credentials it rejects with 401, missing ones with 407.
        {"wrong-password", true, TinyProxy::kUser, "not-the-password", "The requested URL returned error: 401"},
        {"no-credentials", false, "", "", "The requested URL returned error: 407"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        http.SetProxy(kProxyHttp, "127.0.0.1", tinyproxy.Port(), c.authenticate, c.user, c.password);
        EXPECT_EQ(Fetch(c.tag), c.outcome);
        EXPECT_TRUE(tinyproxy.SawRequest(PageUrl(c.tag))) << tinyproxy.Log();
        EXPECT_EQ(RequesterOf(c.tag), std::string(c.outcome) == kBody ? kProxyOutAddress : "");
    }

    const size_t requests = tinyproxy.Requests();
    http.SetProxy(kProxyNone, "127.0.0.1", tinyproxy.Port(), true, TinyProxy::kUser, TinyProxy::kPassword);
    EXPECT_EQ(Fetch("direct"), kBody);
    EXPECT_EQ(RequesterOf("direct"), "127.0.0.1");
    EXPECT_EQ(tinyproxy.Requests(), requests);
}

// Sets environment variables for the lifetime of the object.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::vector<std::pair<std::string, std::string>> values) : m_values(std::move(values)) {
        for (const auto& [name, value] : m_values)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~EnvironmentGuard() {
        for (const auto& [name, value] : m_values)
            ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::string>> m_values;
};

TEST_F(HttpProxyTest, NoProxyKeepsTheEnvironmentsProxiesAway) {
    if (const std::string why = TinyProxy::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    TinyProxy tinyproxy(dir.Path() + "tinyproxy");
    // With these, libcurl on its own would send everything through tinyproxy
    // (the credentials in the URL would even get the request through).
    const std::string proxyUrl = std::string("http://") + TinyProxy::kUser + ":" + TinyProxy::kPassword +
                                 "@127.0.0.1:" + std::to_string(tinyproxy.Port());
    EnvironmentGuard environment({{"http_proxy", proxyUrl}, {"ALL_PROXY", proxyUrl}, {"all_proxy", proxyUrl}});

    HTTP fresh;
    std::string body;
    EXPECT_EQ(ErrorOf([&] { body = fresh.Get(PageUrl("new-client")); }), "(no error)");
    EXPECT_EQ(body, kBody);
    EXPECT_EQ(RequesterOf("new-client"), "127.0.0.1");

    http.SetProxy(kProxyHttp, "127.0.0.1", tinyproxy.Port(), false, TinyProxy::kUser, TinyProxy::kPassword);
    EXPECT_EQ(Fetch("set-proxy"), kBody);
    EXPECT_EQ(RequesterOf("set-proxy"), kProxyOutAddress);
    http.SetProxy(kProxyNone, {}, 0, false, {}, {});
    EXPECT_EQ(Fetch("none-again"), kBody);
    EXPECT_EQ(RequesterOf("none-again"), "127.0.0.1");
    EXPECT_EQ(tinyproxy.Requests(), 1u) << tinyproxy.Log();
}
}  // namespace
