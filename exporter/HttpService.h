#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct MHD_Daemon;

// A small HTTP server over libmicrohttpd for the exporter's pages: GET and
// HEAD only, a thread per connection up to a bound, headers bounded in size
// and connections in time. Every request goes to the handler, on the
// connection's thread.
class HttpService {
public:
    struct Request {
        std::string path;
        // A query argument or a request header by name ("" when absent).
        std::function<std::string(const char* name)> argument;
        std::function<std::string(const char* name)> header;
    };
    struct Answer {
        unsigned status = 200;
        std::string contentType = "text/plain; charset=utf-8";
        std::string body;
    };
    using Handler = std::function<Answer(const Request&)>;

    static constexpr unsigned kMostConnections = 64;
    static constexpr unsigned kMostConnectionsPerAddress = 16;
    static constexpr unsigned kIdleTimeoutSeconds = 15;
    static constexpr size_t kRequestMemoryBytes = 32 * 1024;

    // Listens on ipv4:port ("127.0.0.1", 0 for any free port); KordaxError
    // when it cannot.
    HttpService(const std::string& ipv4, uint16_t port, Handler handler);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    uint16_t Port() const { return m_port; }

private:
    Handler m_handler;
    MHD_Daemon* m_daemon = nullptr;
    uint16_t m_port = 0;

    friend struct HttpServiceAccess;
};
