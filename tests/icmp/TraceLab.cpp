/*
 * Prepares and alters the routed chain for trace tests, each change run as a command inside one
 * namespace. The constructor lifts the routers' ICMP rate limit and pings the server once so
 * address resolution is done before anything is timed. The router methods drop time-exceeded
 * messages at the output hook, AnswerLate then starting a peer that sends them late; SlowServer
 * hands echo replies to a responder. NamespaceHosts writes a namespace hosts file and removes it
 * on destruction.
 */
#include "TraceLab.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

TraceLab::TraceLab() {
    // Without this a router could hold back some of the time-exceeded messages a trace with
    // several pings per hop expects.
    for (const std::string& router : {router1, router2})
        lab.Exec(router, "sysctl -qw net.ipv4.icmp_ratelimit=0");
    // Neighbours resolved before anything is measured.
    lab.Exec(client, "ping -c 1 -W 1 -q 10.3.0.2");
}

void TraceLab::SilenceRouter(const std::string& router) {
    lab.Exec(router, "nft add table ip kxtrace");
    lab.Exec(router, "nft 'add chain ip kxtrace out { type filter hook output priority 0 ; }'");
    lab.Exec(router, "nft add rule ip kxtrace out icmp type time-exceeded drop");
}

void TraceLab::AnswerLate(const std::string& router, const std::string& address, int ttl, int delayMs) {
    SilenceRouter(router);
    lab.StartPeer(client, "slowrouter",
                  "--interface eth0 --ttl " + std::to_string(ttl) + " --from " + address + " --delay " +
                      std::to_string(delayMs));
}

void TraceLab::ThinRouter(const std::string& router, int nth) {
    lab.Exec(router, "nft add table ip kxthin");
    lab.Exec(router, "nft 'add chain ip kxthin out { type filter hook output priority 0 ; }'");
    // A counter, not chance: the same messages are dropped on every run.
    lab.Exec(router, "nft add rule ip kxthin out icmp type time-exceeded numgen inc mod " + std::to_string(nth) +
                         " == 0 drop");
}

void TraceLab::SlowServer(int delayMs, int alternateMs) {
    // The kernel's own echo replies are turned off so only the delayed responder answers.
    lab.Exec(server, "sysctl -qw net.ipv4.icmp_echo_ignore_all=1");
    lab.StartResponder(server, "--delay " + std::to_string(delayMs) + " --alternate " + std::to_string(alternateMs));
}

void TraceLab::ConfineClient() {
    // The default route is removed first; adding the unreachable default while it exists would
    // fail.
    lab.Exec(client, "ip route del default");
    lab.Exec(client, "ip route add 10.2.0.0/24 via 10.1.0.2");
    lab.Exec(client, "ip route add 10.3.0.0/24 via 10.1.0.2");
    lab.Exec(client, "ip route add unreachable default");
}

NamespaceHosts::NamespaceHosts(const std::string& ns, const std::string& content) : m_dir("/etc/netns/" + ns) {
    // create_directory returns false when /etc/netns already exists, so m_madeRoot records whether
    // this object has to remove it.
    m_madeRoot = std::filesystem::create_directory("/etc/netns");
    if (!std::filesystem::create_directory(m_dir))
        throw std::runtime_error(m_dir + " exists already");
    std::ofstream(m_dir + "/hosts") << content;
}

NamespaceHosts::~NamespaceHosts() {
    std::error_code ec;
    std::filesystem::remove(m_dir + "/hosts", ec);
    std::filesystem::remove(m_dir, ec);
    // Only when empty: another test may have put its own namespace's folder there meanwhile.
    if (m_madeRoot)
        std::filesystem::remove("/etc/netns", ec);
}
