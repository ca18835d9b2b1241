#include "HttpSite.h"

#include <stdexcept>

HttpSite::HttpSite(const std::string& directory)
    : m_process({"/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", directory}) {
    // It announces the port it bound: "Serving HTTP on 127.0.0.1 port 40123 (http://...) ...".
    std::string line;
    while (m_process.ReadLine(line, 10000)) {
        const size_t at = line.find(" port ");
        if (at != std::string::npos) {
            m_port = uint16_t(std::stoi(line.substr(at + 6)));
            return;
        }
    }
    throw std::runtime_error("python3 -m http.server did not start: " + m_process.Err());
}

std::string HttpSite::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}

std::string HttpSite::Log() {
    int code = 0;
    m_process.Wait(0, code);  // collects what is waiting in the pipes
    return m_process.Err();
}
