/*
 * Starts loopback peers as child processes (python's http.server, or scripts under
 * tools/testpeers) and learns each one's port from a line it prints, so the URLs are built from
 * host and that port. HttpsSite first makes a self-signed certificate with openssl, then starts
 * its script with that certificate and its key. Log collects the server's stderr, where
 * http.server writes its request lines. CanTrustCertificateInChild checks what
 * RunTrustingCertificate needs: root, a working unshare and an existing /etc/ssl/certs.
 */
#include "HttpSite.h"

#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {
const std::string kPeers = std::string(KORDAX_SOURCE_DIR) + "/tools/testpeers/";

// A peer announces the port it bound on a line with " port N".
uint16_t AnnouncedPort(ChildProcess& process, const std::string& what) {
    std::string line;
    while (process.ReadLine(line, 10000)) {
        const size_t at = line.find(" port ");
        if (at != std::string::npos)
            return uint16_t(std::stoi(line.substr(at + 6)));
    }
    throw std::runtime_error(what + " did not start: " + process.Err());
}

std::string MakeCertificate(const std::string& certDir) {
    std::filesystem::create_directories(certDir);
    std::string out, err;
    if (ChildProcess::Run({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                           certDir + "key.pem", "-out", certDir + "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                           "-addext", "subjectAltName=IP:127.0.0.1"},
                          out, err) != 0)
        throw std::runtime_error("openssl could not make a certificate: " + err);
    return certDir + "cert.pem";
}
}  // namespace

HttpSite::HttpSite(const std::string& directory, const std::string& host)
    : m_sHost(host),
      m_process({"/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", host, "--directory", directory}) {
    // It announces the port it bound: "Serving HTTP on 127.0.0.1 port 40123 (http://...) ...".
    m_port = AnnouncedPort(m_process, "python3 -m http.server");
}

std::string HttpSite::Url(const std::string& path) const {
    return "http://" + m_sHost + ":" + std::to_string(m_port) + "/" + path;
}

std::string HttpSite::Log() {
    int code = 0;
    m_process.Wait(0, code);  // collects what is waiting in the pipes
    return m_process.Err();
}

// m_sCert is declared before m_process, so the certificate and key.pem exist before the script
// that reads them starts.
HttpsSite::HttpsSite(const std::string& directory, const std::string& certDir)
    : m_sCert(MakeCertificate(certDir)),
      m_process({"/usr/bin/python3", "-u", kPeers + "https_site.py", directory, m_sCert, certDir + "key.pem"}) {
    m_port = AnnouncedPort(m_process, "https_site.py");
}

std::string HttpsSite::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}

RewritingRelay::RewritingRelay(const std::string& upstream, const std::string& oldText, const std::string& newText)
    : m_process({"/usr/bin/python3", "-u", kPeers + "rewriting_relay.py", upstream, oldText, newText}) {
    m_port = AnnouncedPort(m_process, "rewriting_relay.py");
}

std::string RewritingRelay::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}

bool CanTrustCertificateInChild(std::string& whyNot) {
    if (::geteuid() != 0) {
        whyNot = "a CA store of the test's own needs root (a private mount namespace)";
        return false;
    }
    std::string out, err;
    // A trial run with /bin/true shows whether this system allows a private mount namespace before
    // any test relies on one.
    if (ChildProcess::Run({"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/true"}, out, err) != 0) {
        whyNot = "unshare --mount failed: " + err;
        return false;
    }
    if (!std::filesystem::is_directory("/etc/ssl/certs")) {
        whyNot = "/etc/ssl/certs is missing (Debian package ca-certificates)";
        return false;
    }
    return true;
}

int RunTrustingCertificate(const std::string& certFile, const std::vector<std::string>& argv, std::string& out,
                           std::string& err) {
    // A folder of the test's own, holding only the certificate under the
    // bundle's name, stands for /etc/ssl/certs inside the namespace alone.
    const std::string store = std::filesystem::path(certFile).parent_path().string() + "/store";
    std::filesystem::create_directories(store);
    std::filesystem::copy_file(certFile, store + "/ca-certificates.crt",
                               std::filesystem::copy_options::overwrite_existing);
    // Inside sh, $0 is the store and "$@" is argv; exec makes argv's exit code the one returned,
    // and the private propagation keeps the bind mount inside the namespace.
    std::vector<std::string> command{"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                                     "mount --bind \"$0\" /etc/ssl/certs && exec \"$@\"", store};
    command.insert(command.end(), argv.begin(), argv.end());
    return ChildProcess::Run(command, out, err);
}
