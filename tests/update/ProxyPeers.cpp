/*
 * Starts real proxy programs on free loopback ports for tests: danted, tinyproxy, and an ssh
 * client with dynamic forwarding to an sshd run through its ProxyCommand. It then reads their log
 * files to tell what each one relayed. ProxyPeer holds the working folder, log path, port and
 * child process, and each subclass constructor writes its config files and calls Start with a
 * command builder and the log text that means ready. Tests then poll the log through
 * WaitForLogLine and CountLogLines. Each static Unavailable answers empty when its peer can run,
 * and otherwise gives a reason to skip.
 */
#include "ProxyPeers.h"

#include "TextLines.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

bool Executable(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

// A TCP port on loopback that was free a moment ago.
uint16_t FreeTcpPort() {
    // SOCK_CLOEXEC keeps this descriptor out of any child started while it is open.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // address{} leaves the port at 0, so bind lets the kernel choose one, and getsockname reads
    // the chosen port back into address.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    // Closing frees the port for the proxy, and Start retries on a new port if something else
    // binds it first.
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        throw std::runtime_error("no free TCP port on loopback");
    return ntohs(address.sin_port);
}

// True only if line contains every part, in any order; an empty parts list gives true.
bool HoldsAll(const std::string& line, const std::vector<std::string>& parts) {
    for (const std::string& part : parts)
        if (line.find(part) == std::string::npos)
            return false;
    return true;
}

// Runs a helper program to its end; its error output on failure.
void RunOrThrow(const std::vector<std::string>& argv) {
    std::string out, err;
    if (ChildProcess::Run(argv, out, err) != 0)
        throw std::runtime_error(argv[0] + " failed: " + err);
}
}  // namespace

// ---- ProxyPeer

ProxyPeer::ProxyPeer(const std::string& directory, const std::string& logName) : m_dir(directory) {
    // The trailing slash lets file names be appended to m_dir directly.
    if (!m_dir.empty() && m_dir.back() != '/')
        m_dir += '/';
    // A folder that already exists is accepted.
    if (::mkdir(m_dir.c_str(), 0755) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot make " + m_dir);
    m_logPath = m_dir + logName;
}

ProxyPeer::~ProxyPeer() = default;

void ProxyPeer::WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(File(name), std::ios::binary) << content;
}

std::string ProxyPeer::Log() {
    if (m_process) {
        int code = 0;
        m_process->Wait(0, code);  // keeps its output pipes from filling up
    }
    std::ifstream in(m_logPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ProxyPeer::WaitForLogLine(const std::vector<std::string>& parts, uint32_t ms) {
    // Rereads the whole log every 20 ms until one single line holds all parts. The log is checked
    // before the deadline is tested, so ms = 0 still makes one check.
    for (const auto end = Clock::now() + std::chrono::milliseconds(ms);;) {
        for (const std::string& line : Lines(Log()))
            if (HoldsAll(line, parts))
                return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

size_t ProxyPeer::CountLogLines(const std::string& part) {
    size_t count = 0;
    // A line counts once, however often part occurs in it.
    for (const std::string& line : Lines(Log()))
        count += line.find(part) != std::string::npos;
    return count;
}

void ProxyPeer::Start(const std::function<std::vector<std::string>(uint16_t port)>& command,
                      const std::string& readyText) {
    // Tries up to three times, each on a fresh free port, and only the last attempt's failure text
    // is thrown.
    std::string failure;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ::unlink(m_logPath.c_str());
        m_port = FreeTcpPort();
        // The builder gets the port before the child starts, so it can write a config file naming
        // that port.
        const std::vector<std::string> argv = command(m_port);
        m_process = std::make_unique<ChildProcess>(argv);
        int code = 0;
        bool ended = false;
        // Each round looks for readyText in the log, then waits up to 50 ms for the child to end,
        // for at most 15 seconds.
        for (const auto end = Clock::now() + std::chrono::seconds(15); !ended && Clock::now() < end;) {
            if (Log().find(readyText) != std::string::npos)
                return;
            ended = m_process->Wait(50, code);
        }
        // Ended (another program may have taken the port first) or never got ready.
        failure = argv[0] + (ended ? " ended with " + std::to_string(code) : std::string(" did not get ready")) +
                  ":\n" + Log() + m_process->Err();
        // Drops the failed child before the next attempt.
        m_process.reset();
    }
    throw std::runtime_error(failure);
}

// Answers the first space-separated field, the client address, of the last line that requested
// path, or empty if no line did.
std::string RequesterOf(const std::string& originLog, const std::string& path) {
    // python's http.server: 127.0.0.1 - - [13/Dec/2026 02:13:52] "GET /a.txt HTTP/1.1" 200 -
    std::string requester;
    for (const std::string& line : Lines(originLog))
        if (line.find("\"GET " + path + " HTTP/") != std::string::npos)
            requester = line.substr(0, line.find(' '));
    return requester;
}

// ---- DanteProxy

namespace {
const char* const kDanted = "/usr/sbin/danted";

// The password's SHA-512 crypt hash, as it would stand in /etc/shadow.
const char* const kDantePasswordHash =
    "$6$kordaxsalt$rFK1liTRl1L.BOk7U.ubq.kBPMcC/OkzAbsGS4bamQWQelKcthT1V7ZCSs4FAj8LwSRIbmLxYHLju/ufEutyA.";
}  // namespace

// Checks in order: the danted program, then root rights and unshare, both only for UserName. The
// answer is empty when all checks pass.
std::string DanteProxy::Unavailable(Method method) {
    if (!Executable(kDanted))
        return "danted is not installed (Debian package dante-server)";
    if (method == Method::UserName && ::geteuid() != 0)
        return "SOCKS 5 with a user name needs root: danted checks the system's password files, which the test "
               "replaces only inside a private mount namespace of its own";
    if (method == Method::UserName && !Executable("/usr/bin/unshare"))
        return "unshare is not installed (Debian package util-linux)";
    return {};
}

DanteProxy::DanteProxy(const std::string& directory, Method method) : ProxyPeer(directory, "danted.log") {
    const bool userName = method == Method::UserName;
    // For user names, writes passwd and shadow files holding root and kUser with uid 64999. These
    // are later bind-mounted over the system files inside the private namespace.
    if (userName) {
        WriteFile("passwd", "root:x:0:0:root:/root:/bin/sh\n" + std::string(kUser) +
                                ":x:64999:64999::/nonexistent:/usr/sbin/nologin\n");
        WriteFile("shadow", std::string(kUser) + ":" + kDantePasswordHash + ":19000:0:99999:7:::\n");
        ::chmod(File("shadow").c_str(), 0600);
    }
    // Start calls this builder only while the constructor runs, so the captured userName is still
    // alive.
    Start(
        [&](uint16_t port) {
            // Rule numbers tell the protocols apart in the log: socks rule 1
            // passes SOCKS 4 requests, rule 2 SOCKS 5 ones.
            WriteFile("danted.conf",
                      "logoutput: " + File("danted.log") + "\n" +
                          "internal: 127.0.0.1 port = " + std::to_string(port) + "\n" +
                          "external: " + kProxyOutAddress + "\n" +
                          (userName ? "user.privileged: root\nuser.unprivileged: root\n" : "") +
                          "clientmethod: none\n" +
                          "socksmethod: " + (userName ? "username" : "none") + "\n" +
                          "client pass {\nfrom: 127.0.0.0/8 to: 0.0.0.0/0\nlog: connect disconnect error\n}\n"
                          "socks pass {\nfrom: 127.0.0.0/8 to: 0.0.0.0/0\nproxyprotocol: socks_v4\n"
                          "log: connect disconnect error\n}\n"
                          "socks pass {\nfrom: 127.0.0.0/8 to: 0.0.0.0/0\nproxyprotocol: socks_v5\n"
                          "log: connect disconnect error\n}\n");
            // Its shared-memory files go to TMPDIR; the pid file would go to /var/run.
            std::vector<std::string> argv{"/usr/bin/env", "TMPDIR=" + File(""), kDanted,
                                          "-f", File("danted.conf"), "-p", File("danted.pid")};
            // Without a user name, danted is run directly through env.
            if (!userName)
                return argv;
            // unshare makes a private mount namespace in which sh bind-mounts the two files over
            // /etc/passwd and /etc/shadow. shift 2 drops those two arguments, and exec runs the
            // env and danted command appended after them; "sh" fills $0.
            std::vector<std::string> inNamespace{
                "/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                "mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/shadow && shift 2 && exec \"$@\"",
                "sh", File("passwd"), File("shadow")};
            inNamespace.insert(inNamespace.end(), argv.begin(), argv.end());
            return inNamespace;
        },
        " running");
}

bool DanteProxy::Relayed(int socksVersion, uint16_t originPort, const std::string& user) {
    // pass(2): tcp/connect [: username%kordaxproxy@127.0.0.1.55614 127.0.0.1.38821 -> 127.0.0.3.55614 127.0.0.1.37141
    const std::string rule = socksVersion == 4 ? "pass(1)" : "pass(2)";
    std::vector<std::string> parts{rule + ": tcp/connect [: ", " 127.0.0.1." + std::to_string(originPort)};
    if (!user.empty())
        parts.push_back("username%" + user + "@");
    return WaitForLogLine(parts);
}

// ---- TinyProxy

namespace {
const char* const kTinyproxy = "/usr/bin/tinyproxy";
}

std::string TinyProxy::Unavailable() {
    if (!Executable(kTinyproxy))
        return "tinyproxy is not installed (Debian package tinyproxy)";
    return {};
}

// tinyproxy listens on the chosen loopback port, connects out from kProxyOutAddress, and asks for
// kUser and kPassword through BasicAuth. It logs at Info level, which records each request line.
TinyProxy::TinyProxy(const std::string& directory) : ProxyPeer(directory, "tinyproxy.log") {
    Start(
        [&](uint16_t port) {
            WriteFile("tinyproxy.conf", "Port " + std::to_string(port) +
                                            "\nListen 127.0.0.1\n"
                                            "Bind " +
                                            kProxyOutAddress +
                                            "\nTimeout 30\n"
                                            "LogFile \"" +
                                            File("tinyproxy.log") +
                                            "\"\n"
                                            "LogLevel Info\n"
                                            "MaxClients 8\n"
                                            "Allow 127.0.0.1\n"
                                            "BasicAuth " +
                                            kUser + " " + kPassword + "\n");
            // -d: in the foreground, no pid file.
            return std::vector<std::string>{kTinyproxy, "-d", "-c", File("tinyproxy.conf")};
        },
        "Accepting connections");
}

// Polls until a request line names the full url, as in the GET line of the sample above.
bool TinyProxy::SawRequest(const std::string& url) {
    // CONNECT   Dec 13 02:14:26.185 [10972]: Request (file descriptor 5): GET http://127.0.0.1:37141/a.txt HTTP/1.1
    return WaitForLogLine({"Request (file descriptor ", "GET " + url + " HTTP/1.1"});
}

// Counts the request lines logged so far, without waiting.
size_t TinyProxy::Requests() {
    return CountLogLines("Request (file descriptor ");
}

// ---- SshSocksProxy

namespace {
const char* const kSsh = "/usr/bin/ssh";
const char* const kSshd = "/usr/sbin/sshd";
const char* const kSshKeygen = "/usr/bin/ssh-keygen";
const char* const kPrivsepDir = "/run/sshd";
}  // namespace

// An empty answer needs sshd, ssh and ssh-keygen all to be executable.
std::string SshSocksProxy::Unavailable() {
    if (!Executable(kSshd))
        return "sshd is not installed (Debian package openssh-server)";
    if (!Executable(kSsh) || !Executable(kSshKeygen))
        return "ssh is not installed (Debian package openssh-client)";
    return {};
}

// Generates an ed25519 host key and an ed25519 user key, both without a passphrase, and authorizes
// only the user key. The sshd config allows key login and TCP forwarding and turns off password
// and keyboard logins.
SshSocksProxy::SshSocksProxy(const std::string& directory) : ProxyPeer(directory, "ssh.log") {
    RunOrThrow({kSshKeygen, "-q", "-t", "ed25519", "-N", "", "-C", "kordax-test-host", "-f", File("host_key")});
    RunOrThrow({kSshKeygen, "-q", "-t", "ed25519", "-N", "", "-C", "kordax-test-user", "-f", File("user_key")});
    std::ifstream publicKey(File("user_key.pub"));
    std::ostringstream key;
    key << publicKey.rdbuf();
    WriteFile("authorized_keys", key.str());
    // StrictModes off: the temporary directory's modes are not sshd's business.
    WriteFile("sshd_config", "HostKey " + File("host_key") + "\n" +
                                 "AuthorizedKeysFile " + File("authorized_keys") + "\n" +
                                 "StrictModes no\n"
                                 "UsePAM no\n"
                                 "PasswordAuthentication no\n"
                                 "KbdInteractiveAuthentication no\n"
                                 "PubkeyAuthentication yes\n"
                                 "PermitRootLogin prohibit-password\n"
                                 "AllowTcpForwarding yes\n"
                                 "PidFile none\n"
                                 "LogLevel DEBUG1\n");
    struct stat st {};
    // When running as root and /run/sshd is missing, creates it. m_madePrivsepDir records this so
    // that only the object that made the folder removes it.
    if (::geteuid() == 0 && ::stat(kPrivsepDir, &st) != 0) {
        if (::mkdir(kPrivsepDir, 0755) != 0)
            throw std::runtime_error(std::string("cannot make ") + kPrivsepDir);
        m_madePrivsepDir = true;
    }
    // sshd runs as the client's ProxyCommand and logs to sshd.log, not ssh.log, so a failed start
    // removes the folder it made and adds sshd's log to the error.
    try {
        StartClient();
    } catch (const std::runtime_error& e) {
        if (m_madePrivsepDir)
            ::rmdir(kPrivsepDir);
        std::ifstream sshdLog(File("sshd.log"));
        std::ostringstream text;
        text << sshdLog.rdbuf();
        throw std::runtime_error(std::string(e.what()) + "\nsshd:\n" + text.str());
    }
}

// -D opens the SOCKS listener on the chosen port, and sshd -i talks over the ProxyCommand's
// standard input and output, so sshd needs no port. Host key checks are off and known hosts go to
// /dev/null because the host key is new each run.
void SshSocksProxy::StartClient() {
    // The client's level 2 records name the SOCKS version of each request.
    Start(
        [&](uint16_t port) {
            return std::vector<std::string>{
                kSsh, "-F", "/dev/null", "-N", "-vv", "-E", File("ssh.log"),
                "-D", "127.0.0.1:" + std::to_string(port),
                "-i", File("user_key"),
                "-o", "IdentitiesOnly=yes",
                "-o", "BatchMode=yes",
                "-o", "StrictHostKeyChecking=no",
                "-o", "UserKnownHostsFile=/dev/null",
                "-o", "GlobalKnownHostsFile=/dev/null",
                "-o", "ExitOnForwardFailure=yes",
                "-o", std::string("ProxyCommand=") + kSshd + " -i -f " + File("sshd_config") + " -E " +
                          File("sshd.log"),
                "127.0.0.1"};
        },
        "Local forwarding listening on 127.0.0.1 port ");
}

// Stops the peer before removing /run/sshd, and removes the folder only if this object made it.
SshSocksProxy::~SshSocksProxy() {
    Stop();
    if (m_madePrivsepDir)
        ::rmdir(kPrivsepDir);
}

// The three debug2 lines of one SOCKS 4a request are each waited for separately, since they are
// separate log lines; the last ties the request to originPort. If one wait fails, && skips the
// later waits.
bool SshSocksProxy::Relayed4a(uint16_t originPort) {
    // debug2: channel 1: socks4a request
    // debug2: channel 1: decode socks4a: host 127.0.0.1/9
    // debug2: channel 1: dynamic request: socks4 host 127.0.0.1 port 37141 command 1
    return WaitForLogLine({"socks4a request"}) && WaitForLogLine({"decode socks4a: host 127.0.0.1/"}) &&
           WaitForLogLine({"dynamic request: socks4 host 127.0.0.1 port " + std::to_string(originPort) + " "});
}

// Counts the dynamic request lines, each one a SOCKS request the client logged.
size_t SshSocksProxy::Requests() {
    return CountLogLines("dynamic request: ");
}
