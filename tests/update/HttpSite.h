#pragma once

#include "query/ChildProcess.h"

#include <cstdint>
#include <string>

// A directory served over HTTP on loopback by python3's http.server, on a
// port the system picks. Ready once constructed; it ends with the object.
class HttpSite {
public:
    // host: the loopback address it listens on (another one, such as
    // 127.0.0.2, plays another host).
    explicit HttpSite(const std::string& directory, const std::string& host = "127.0.0.1");

    uint16_t Port() const { return m_port; }
    // "http://HOST:PORT/" + path
    std::string Url(const std::string& path = {}) const;
    // Request lines the server logged so far ("GET /xCurrent.cfg HTTP/1.1" ...).
    std::string Log();

private:
    std::string m_sHost;
    ChildProcess m_process;
    uint16_t m_port = 0;
};

// A directory served over https on loopback (tools/testpeers/https_site.py)
// with a certificate for 127.0.0.1 made by openssl into certDir, which no
// system trusts unless a test makes it. /redirect?to=URL answers 302 to URL.
class HttpsSite {
public:
    HttpsSite(const std::string& directory, const std::string& certDir);

    std::string Url(const std::string& path = {}) const;  // "https://127.0.0.1:PORT/" + path
    // The certificate, as a CA bundle would hold it.
    const std::string& CertFile() const { return m_sCert; }

private:
    std::string m_sCert;
    ChildProcess m_process;
    uint16_t m_port = 0;
};

// A relay that answers each GET with the upstream site's answer with every
// OLD in the body replaced by NEW (tools/testpeers/rewriting_relay.py): a
// hostile router in the middle.
class RewritingRelay {
public:
    RewritingRelay(const std::string& upstream, const std::string& oldText, const std::string& newText);
    std::string Url(const std::string& path = {}) const;  // "http://127.0.0.1:PORT/" + path

private:
    ChildProcess m_process;
    uint16_t m_port = 0;
};

// Whether the tests may give a child a CA store of their own: root, and
// unshare(1) to make a private mount namespace for it.
bool CanTrustCertificateInChild(std::string& whyNot);
// argv run with certFile as the system's whole CA store (bound over
// /etc/ssl/certs in a mount namespace of its own); the exit code, or -1.
int RunTrustingCertificate(const std::string& certFile, const std::vector<std::string>& argv, std::string& out,
                           std::string& err);
