#pragma once

#include "platform/IcmpSocket.h"

#include <functional>
#include <string>
#include <vector>

// Network namespaces made for one test and removed when it ends, also when
// it fails: named after the test process, so tests running side by side
// never meet. Commands run through the shell; a failing set-up command
// raises std::runtime_error with the command and its output.
class NetLab {
public:
    // Why namespaces cannot be used here, or the empty text when they can.
    static std::string Unavailable();

    NetLab();
    ~NetLab();
    NetLab(const NetLab&) = delete;
    NetLab& operator=(const NetLab&) = delete;

    // A new namespace with its loopback up; answers its full name.
    std::string AddNamespace(const std::string& role);
    // A veth pair between two namespaces, both ends up with an address (a.b.c.d/nn).
    void Link(const std::string& nsA, const std::string& ifA, const std::string& addressA, const std::string& nsB,
              const std::string& ifB, const std::string& addressB);
    // Runs a command inside a namespace; raises when it fails.
    void Exec(const std::string& ns, const std::string& command);
    // The standard output of a command inside a namespace (it may fail).
    std::string Output(const std::string& ns, const std::string& command, int* status = nullptr);
    // Starts a program inside a namespace in the background; stopped at the end.
    void Start(const std::string& ns, const std::string& commandLine);
    // Starts one of the build's test peers (tools/) with --ready and a
    // lifetime of 60 s, and waits until it is ready.
    void StartPeer(const std::string& ns, const std::string& program, const std::string& options);
    // Starts the echo responder and waits until it listens.
    void StartResponder(const std::string& ns, const std::string& options);
    // The resolv.conf of programs run in the namespace (ip netns exec), in
    // /etc/netns/NAME/, removed at the end.
    void SetResolvConf(const std::string& ns, const std::string& text);
    // Runs fn on a thread that has entered the namespace: sockets it opens live there.
    void Inside(const std::string& ns, const std::function<void()>& fn);
    // Which ICMP sockets the program gets in the namespace: datagram sockets
    // allowed for every group, or refused (so root falls back to raw ones).
    void UseIcmpSockets(const std::string& ns, IcmpSocketKind kind);

private:
    std::string m_prefix;
    std::vector<std::string> m_namespaces;
    std::vector<int> m_pids;
    std::vector<std::string> m_madeDirs;  // deepest last
    int m_readyCount = 0;
};

// C (10.1.0.1) -- S (10.1.0.2, also 10.1.0.3), one veth pair.
struct PairLab {
    NetLab lab;
    std::string client;
    std::string server;
    PairLab();
};

// C (10.1.0.1) -- R1 -- R2 -- S (10.3.0.2): the server two routers away.
struct RoutedLab {
    NetLab lab;
    std::string client;
    std::string router1;
    std::string router2;
    std::string server;
    RoutedLab();
};
