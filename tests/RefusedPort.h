#pragma once

#include <cstdint>
#include <string>

// A loopback TCP port that refuses every connection while the object lives:
// the socket is bound, so nobody else can take the port, but never listens.
// Settings that would otherwise reach a real service (the shipped update
// address) point here in tests and benchmarks.
class RefusedPort {
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    uint16_t Port() const { return m_port; }
    // "http://127.0.0.1:PORT/" + path
    std::string Url(const std::string& path = {}) const;

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};
