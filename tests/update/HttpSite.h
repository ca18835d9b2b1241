#pragma once

#include "query/ChildProcess.h"

#include <cstdint>
#include <string>

// A directory served over HTTP on loopback by python3's http.server, on a
// port the system picks. Ready once constructed; it ends with the object.
class HttpSite {
public:
    explicit HttpSite(const std::string& directory);

    uint16_t Port() const { return m_port; }
    // "http://127.0.0.1:PORT/" + path
    std::string Url(const std::string& path = {}) const;
    // Request lines the server logged so far ("GET /xCurrent.cfg HTTP/1.1" ...).
    std::string Log();

private:
    ChildProcess m_process;
    uint16_t m_port = 0;
};
