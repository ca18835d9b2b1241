#pragma once

#include "query/ChildProcess.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Real proxies for the HTTP client's tests, each run on loopback from a
// directory of its own (configuration, keys, log), ready once constructed and
// ended with the object.
//
// The origin server's log is the first witness: danted and tinyproxy connect
// out from kProxyOutAddress, so a request that reached the origin from there
// went through the proxy, and one from 127.0.0.1 came direct. The proxy's own
// log is the second: it names the protocol, the user and the target.
//
// None of these programs can listen on a port the system picks and report it,
// so each start takes a port that was free a moment ago and starts again on
// another one if the program could not get it.

inline constexpr const char* kProxyOutAddress = "127.0.0.3";

class ProxyPeer {
public:
    virtual ~ProxyPeer();
    ProxyPeer(const ProxyPeer&) = delete;
    ProxyPeer& operator=(const ProxyPeer&) = delete;

    uint16_t Port() const { return m_port; }
    std::string Log();  // the proxy's own log so far
    // Waits up to ms for a log line that holds every one of the parts.
    bool WaitForLogLine(const std::vector<std::string>& parts, uint32_t ms = 5000);
    // Log lines that hold the part.
    size_t CountLogLines(const std::string& part);

protected:
    ProxyPeer(const std::string& directory, const std::string& logName);
    // Runs the command made for a port until readyText shows in the log.
    void Start(const std::function<std::vector<std::string>(uint16_t port)>& command, const std::string& readyText);
    // Ends the program; the destructor does it too.
    void Stop() { m_process.reset(); }
    std::string File(const std::string& name) const { return m_dir + name; }
    void WriteFile(const std::string& name, const std::string& content) const;

private:
    std::string m_dir;  // ends with "/"
    std::string m_logPath;
    uint16_t m_port = 0;
    std::unique_ptr<ChildProcess> m_process;
};

// danted, speaking SOCKS 4 and SOCKS 5. With Method::UserName it takes SOCKS 5
// clients that log in as kUser with kPassword only. Dante checks those
// against the system's password files and offers nothing that does without
// them (its PAM method needs a service file in /etc/pam.d). So that variant
// runs danted in a private mount namespace in which a passwd and a shadow
// file of the test's own are bound over the system's: the system's files are
// never touched, but making the namespace needs root.
class DanteProxy : public ProxyPeer {
public:
    enum class Method { None, UserName };
    static constexpr const char* kUser = "kordaxproxy";
    static constexpr const char* kPassword = "kordax-pass";

    // Why this variant cannot run here, or empty.
    static std::string Unavailable(Method method);
    DanteProxy(const std::string& directory, Method method);

    // Waits for dante's record of a SOCKS (4 or 5) connection to the origin
    // port on loopback, logged in as user when one is given.
    bool Relayed(int socksVersion, uint16_t originPort, const std::string& user = {});
};

// tinyproxy, an HTTP proxy that asks for basic authentication as kUser with
// kPassword.
class TinyProxy : public ProxyPeer {
public:
    static constexpr const char* kUser = "kordaxuser";
    static constexpr const char* kPassword = "kordax-secret";

    static std::string Unavailable();
    explicit TinyProxy(const std::string& directory);

    // Waits for tinyproxy's record of a GET of the URL (passed on or refused).
    bool SawRequest(const std::string& url);
    size_t Requests();  // requests recorded so far
};

// `ssh -D`, a SOCKS 4, 4a and 5 proxy, logged in to an sshd of the test's own
// that the client runs as its ProxyCommand in inetd mode (no listening sshd,
// no port for it). Its key pairs and authorized_keys are made in the
// directory. As root, sshd needs its privilege separation directory
// /run/sshd, which is made for the test when missing and removed afterwards;
// as another user sshd logs that user in, which fails when the account is
// locked (the constructor then throws, with sshd's reason).
class SshSocksProxy : public ProxyPeer {
public:
    static std::string Unavailable();
    explicit SshSocksProxy(const std::string& directory);
    ~SshSocksProxy() override;

    // Waits for the ssh client's record of a SOCKS 4a request for the origin
    // port on loopback, the address given as a name for the proxy to resolve.
    bool Relayed4a(uint16_t originPort);
    // SOCKS requests the client has taken so far, of any version.
    size_t Requests();

private:
    void StartClient();

    bool m_madePrivsepDir = false;
};

// The address the origin server logged for the last request for the path
// ("/a.txt?x"), or empty.
std::string RequesterOf(const std::string& originLog, const std::string& path);
