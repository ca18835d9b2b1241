/*
 * Builds throwaway Linux network namespaces for tests by running ip, sysctl and similar commands
 * through popen, and records what it makes (namespace names, background process ids, ready-file
 * count, directories it created) so the destructor can undo it. The destructor stops processes
 * first, then deletes namespaces, ready files and directories, deepest first. Every name starts
 * with a prefix built from the process id, so parallel test processes get distinct names. PairLab
 * and RoutedLab own a NetLab and wire fixed topologies with Link and Exec; a failing set-up
 * command throws through MustRun.
 */
#include "NetLab.h"

#include "platform/Clock.h"
#include "platform/Process.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// Runs the command through the shell with stderr merged into stdout, and collects all of it;
// output is cleared first, so a failed popen leaves it empty.
int Shell(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        output.append(buf, n);
    const int status = ::pclose(pipe);
    // A child that did not exit normally, such as one killed by a signal, maps to -1 like a failed
    // popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Any status other than 0, including -1, throws with the command and everything it printed.
void MustRun(const std::string& command) {
    std::string output;
    if (Shell(command, output) != 0)
        throw std::runtime_error("'" + command + "' failed: " + output);
}
}  // namespace

std::string NetLab::Unavailable() {
    if (::geteuid() != 0)
        return "needs root to create network namespaces";
    // Being root alone does not show that ip can make a namespace, so a probe named after the pid
    // is really added and deleted; the result of the delete is ignored.
    const std::string probe = "kxprobe" + std::to_string(::getpid());
    std::string output;
    if (Shell("ip netns add " + probe, output) != 0)
        return "ip netns add failed: " + output;
    Shell("ip netns del " + probe, output);
    return {};
}

// A pid of 4321 gives "kx4321", so AddNamespace("c") makes "kx4321c".
NetLab::NetLab() : m_prefix("kx" + std::to_string(::getpid())) {}

NetLab::~NetLab() {
    // Processes are stopped and waited for before their namespaces are deleted below; every result
    // here is ignored.
    for (const int pid : m_pids) {
        TerminateProcess(pid);
        int code = 0;
        WaitForExit(pid, 2000, code);
    }
    std::string output;
    for (const auto& ns : m_namespaces)
        Shell("ip netns del " + ns, output);
    // Rebuilds the same names StartPeer made, indices 0 to m_readyCount-1.
    for (int i = 0; i < m_readyCount; ++i)
        std::filesystem::remove("/tmp/" + m_prefix + "-ready" + std::to_string(i));
    std::error_code ec;
    // Reverse order removes /etc/netns/NAME before /etc/netns, and only directories this lab
    // created are listed.
    for (auto dir = m_madeDirs.rbegin(); dir != m_madeDirs.rend(); ++dir)
        std::filesystem::remove_all(*dir, ec);
}

void NetLab::SetResolvConf(const std::string& ns, const std::string& text) {
    // Only what this lab makes is removed: /etc/netns may be the system's.
    for (const std::string& dir : {std::string("/etc/netns"), "/etc/netns/" + ns})
        if (std::filesystem::create_directory(dir))
            m_madeDirs.push_back(dir);
    // The temporary stream is written and closed at the end of the statement; a file that cannot
    // be opened is not reported.
    std::ofstream("/etc/netns/" + ns + "/resolv.conf") << text;
}

std::string NetLab::AddNamespace(const std::string& role) {
    const std::string name = m_prefix + role;
    MustRun("ip netns add " + name);
    // Recorded before the loopback step, so the namespace is still deleted if that step throws.
    m_namespaces.push_back(name);
    MustRun("ip -n " + name + " link set lo up");
    return name;
}

void NetLab::Link(const std::string& nsA, const std::string& ifA, const std::string& addressA,
                  const std::string& nsB, const std::string& ifB, const std::string& addressB) {
    // The veth is made in nsA and its peer moved into nsB, so both ends may share a name such as
    // eth0.
    MustRun("ip -n " + nsA + " link add " + ifA + " type veth peer name " + ifB + " netns " + nsB);
    MustRun("ip -n " + nsA + " addr add " + addressA + " dev " + ifA);
    MustRun("ip -n " + nsB + " addr add " + addressB + " dev " + ifB);
    MustRun("ip -n " + nsA + " link set " + ifA + " up");
    MustRun("ip -n " + nsB + " link set " + ifB + " up");
}

void NetLab::Exec(const std::string& ns, const std::string& command) {
    MustRun("ip netns exec " + ns + " " + command);
}

std::string NetLab::Output(const std::string& ns, const std::string& command, int* status) {
    std::string output;
    // Unlike Exec this never throws: the caller reads the exit code (or -1) through status, and
    // the text includes stderr.
    const int s = Shell("ip netns exec " + ns + " " + command, output);
    if (status)
        *status = s;
    return output;
}

void NetLab::Start(const std::string& ns, const std::string& commandLine) {
    int pid = 0;
    if (const int error = StartProcess("ip netns exec " + ns + " " + commandLine, "", pid); error != 0)
        throw std::runtime_error("cannot start '" + commandLine + "': errno " + std::to_string(error));
    // Only a started process is recorded, and each recorded one is stopped by the destructor.
    m_pids.push_back(pid);
}

void NetLab::StartPeer(const std::string& ns, const std::string& program, const std::string& options) {
    // The counter makes each call's ready path unique, and the file is removed first so a stale
    // one cannot count as ready.
    const std::string ready = "/tmp/" + m_prefix + "-ready" + std::to_string(m_readyCount++);
    std::filesystem::remove(ready);
    Start(ns, std::string(KORDAX_BIN_DIR) + "/" + program + " --lifetime 60 --ready " + ready + " " + options);
    // Polls every 10 ms, at most 500 times; when it times out, the pid is already in m_pids and is
    // still stopped at the end.
    for (int i = 0; i < 500 && !std::filesystem::exists(ready); ++i)
        SleepMs(10);
    if (!std::filesystem::exists(ready))
        throw std::runtime_error(program + " did not start");
}

void NetLab::StartResponder(const std::string& ns, const std::string& options) {
    StartPeer(ns, "icmpresponder", options);
}

void NetLab::Inside(const std::string& ns, const std::function<void()>& fn) {
    // setns changes only the calling thread, so fn runs on a fresh thread that ends with it, and
    // the test thread keeps its own namespace. The fd is closed only after join because the thread
    // uses it, and any exception is carried back and rethrown here.
    const int fd = ::open(("/var/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open namespace " + ns);
    std::exception_ptr error;
    std::thread thread([&] {
        try {
            if (::setns(fd, CLONE_NEWNET) != 0)
                throw std::runtime_error("setns into " + ns + " failed");
            fn();
        } catch (...) {
            error = std::current_exception();
        }
    });
    thread.join();
    ::close(fd);
    if (error)
        std::rethrow_exception(error);
}

void NetLab::UseIcmpSockets(const std::string& ns, IcmpSocketKind kind) {
    Exec(ns, std::string("sysctl -qw net.ipv4.ping_group_range='") +
                 (kind == IcmpSocketKind::Datagram ? "0 2147483647" : "1 0") + "'");
}

// lab is declared first, so it is built before the initializers that call lab.AddNamespace.
PairLab::PairLab() : client(lab.AddNamespace("c")), server(lab.AddNamespace("s")) {
    lab.Link(client, "eth0", "10.1.0.1/24", server, "eth0", "10.1.0.2/24");
    // Gives the server a second address on the same link.
    lab.Exec(server, "ip addr add 10.1.0.3/24 dev eth0");
    // Resolve the neighbours now, so the first measured request pays no ARP.
    lab.Exec(client, "ping -c 1 -W 1 -q 10.1.0.2");
}

RoutedLab::RoutedLab()
    : client(lab.AddNamespace("c")),
      router1(lab.AddNamespace("r1")),
      router2(lab.AddNamespace("r2")),
      server(lab.AddNamespace("s")) {
    lab.Link(client, "eth0", "10.1.0.1/24", router1, "west", "10.1.0.2/24");
    lab.Link(router1, "east", "10.2.0.1/24", router2, "west", "10.2.0.2/24");
    lab.Link(router2, "east", "10.3.0.1/24", server, "eth0", "10.3.0.2/24");
    lab.Exec(router1, "sysctl -qw net.ipv4.ip_forward=1");
    lab.Exec(router2, "sysctl -qw net.ipv4.ip_forward=1");
    lab.Exec(client, "ip route add default via 10.1.0.2");
    lab.Exec(router1, "ip route add 10.3.0.0/24 via 10.2.0.2");
    lab.Exec(router2, "ip route add default via 10.2.0.1");
    lab.Exec(server, "ip route add default via 10.3.0.1");
}
