#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A loopback TCP server on a port the system picks that plays the same
// script to every connection: after the request has arrived, each step waits
// its pause and then sends its bytes; after the last step the connection is
// closed. A pause of kForever never ends (until the server does), which makes
// a peer that accepts and then stays silent.
class ScriptedServer {
public:
    static constexpr uint32_t kForever = UINT32_MAX;
    struct Step {
        uint32_t pauseMs = 0;
        std::string bytes;
    };

    explicit ScriptedServer(std::vector<Step> script);
    // A script of its own for each request, chosen by its path ("/a/b.minisig").
    explicit ScriptedServer(std::function<std::vector<Step>(const std::string& path)> scriptFor);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    uint16_t Port() const { return m_port; }
    std::string Url(const std::string& path = {}) const;  // "http://127.0.0.1:PORT/" + path

    // A complete HTTP/1.1 response with the body and a Content-Length of its size.
    static std::string Response(const std::string& body);
    // The status line and headers only, announcing contentLength body bytes.
    static std::string Head(size_t contentLength);
    // The status line and headers of a body that ends when the connection does.
    static std::string HeadWithoutLength();

private:
    void Serve();
    void Play(int connection);
    bool Pause(uint32_t ms);  // false when the server is stopping

    std::function<std::vector<Step>(const std::string& path)> m_scriptFor;
    int m_listener = -1;
    int m_stopPipe[2] = {-1, -1};
    uint16_t m_port = 0;
    std::thread m_thread;
};
