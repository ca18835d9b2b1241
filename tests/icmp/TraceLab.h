#pragma once

#include "NetLab.h"

#include <string>

// The routed chain of NetLab ready for traces: C (10.1.0.1) -- R1
// (10.1.0.2) -- R2 (10.2.0.2) -- S (10.3.0.2), the routers answering every
// expired request (their ICMP error rate limit is off).
struct TraceLab : RoutedLab {
    TraceLab();

    // Drops every time-exceeded message the router sends.
    void SilenceRouter(const std::string& router);
    // The router's time-exceeded messages reach the client delayMs after
    // each request of time-to-live `ttl`: its own are dropped, and slowrouter
    // in the client's namespace sends them from its `address` instead.
    void AnswerLate(const std::string& router, const std::string& address, int ttl, int delayMs);
    // Drops the router's first time-exceeded message and every nth after it.
    void ThinRouter(const std::string& router, int nth);
    // The server answers echo requests delayMs after they reach it, every
    // second one alternateMs later still.
    void SlowServer(int delayMs, int alternateMs = 0);
    // Leaves the client routes to the chain only: a look-up sent to any name
    // server outside fails at once instead of waiting for its time-out.
    void ConfineClient();
};

// A hosts file for one namespace in /etc/netns/<name>/, which `ip netns exec`
// shows the resolver as /etc/hosts; removed with the folders it made.
class NamespaceHosts {
public:
    NamespaceHosts(const std::string& ns, const std::string& content);
    ~NamespaceHosts();
    NamespaceHosts(const NamespaceHosts&) = delete;
    NamespaceHosts& operator=(const NamespaceHosts&) = delete;

private:
    std::string m_dir;
    bool m_madeRoot = false;
};

#define SKIP_WITHOUT_NAMESPACES()                                    \
    if (const std::string why = NetLab::Unavailable(); !why.empty()) \
    GTEST_SKIP() << why
