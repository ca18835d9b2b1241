/*
 * Serves HTTP through libmicrohttpd. The constructor binds the daemon to one IPv4 address and
 * passes this object as the callback's context. Serve runs on a connection's thread for each
 * request: it refuses any method other than GET and HEAD and any request with a body, and it
 * builds a Request whose argument and header lookups read from that connection. It calls the
 * handler, turns any exception into a 500, and Queue sends the Answer with its fixed headers.
 */
#include "exporter/HttpService.h"

#include "platform/KordaxError.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <cstring>
#include <exception>

// Through the friend declaration, this gives the file-local Serve callback the private handler,
// with no public accessor on HttpService.
struct HttpServiceAccess {
    static const HttpService::Handler& HandlerOf(const HttpService& service) { return service.m_handler; }
};

namespace {
std::string ValueOf(MHD_Connection* connection, MHD_ValueKind kind, const char* name) {
    const char* value = MHD_lookup_connection_value(connection, kind, name);
    return value ? std::string(value) : std::string();
}

// MHD_RESPMEM_MUST_COPY makes the response copy the body, so the Answer may be freed once this
// returns. A HEAD gets the status and headers but is passed no body bytes.
MHD_Result Queue(MHD_Connection* connection, const HttpService::Answer& answer, bool head) {
    MHD_Response* response = MHD_create_response_from_buffer(
        head ? 0 : answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, "Content-Type", answer.contentType.c_str());
    MHD_add_response_header(response, "Cache-Control", "no-store");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    const MHD_Result queued = MHD_queue_response(connection, answer.status, response);
    // The queued response holds its own reference, so this only releases the local one.
    MHD_destroy_response(response);
    return queued;
}

MHD_Result Serve(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*, const char*,
                 size_t* uploadSize, void**) {
    // cls is the HttpService that the constructor passed to MHD_start_daemon.
    const auto& service = *static_cast<const HttpService*>(cls);
    const bool head = std::strcmp(method, "HEAD") == 0;
    HttpService::Answer answer;
    if (!head && std::strcmp(method, "GET") != 0) {
        answer.status = 405;
        answer.body = "Only GET and HEAD are served here.\n";
    } else if (*uploadSize != 0) {
        answer.status = 413;
        answer.body = "A request here carries no body.\n";
    } else {
        HttpService::Request request;
        request.path = url;
        // The lookups capture the connection, so they are valid only while the handler runs inside
        // this call.
        request.argument = [connection](const char* name) { return ValueOf(connection, MHD_GET_ARGUMENT_KIND, name); };
        request.header = [connection](const char* name) { return ValueOf(connection, MHD_HEADER_KIND, name); };
        try {
            answer = HttpServiceAccess::HandlerOf(service)(request);
        } catch (const std::exception& e) {
            // The answer is reset first, so a handler that fails still gets the default plain-text
            // type with the exception's text.
            answer = {};
            answer.status = 500;
            answer.body = std::string(e.what()) + "\n";
        }
    }
    return Queue(connection, answer, head);
}
}  // namespace

HttpService::HttpService(const std::string& ipv4, uint16_t port, Handler handler) : m_handler(std::move(handler)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // inet_pton returns 1 only for a dotted IPv4 address; a host name or an IPv6 text is refused
    // here.
    if (::inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1)
        throw KordaxError("'" + ipv4 + "' is no IPv4 address to listen on");
    // The address set with MHD_OPTION_SOCK_ADDR decides where the daemon binds. Connections,
    // connections per address, idle time and request memory are capped by the class constants.
    m_daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL, port, nullptr, nullptr, &Serve,
        this, MHD_OPTION_SOCK_ADDR, reinterpret_cast<const sockaddr*>(&address), MHD_OPTION_CONNECTION_LIMIT,
        kMostConnections, MHD_OPTION_PER_IP_CONNECTION_LIMIT, kMostConnectionsPerAddress, MHD_OPTION_CONNECTION_TIMEOUT,
        kIdleTimeoutSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT, kRequestMemoryBytes, MHD_OPTION_END);
    if (!m_daemon)
        throw KordaxError("Cannot listen on " + ipv4 + ":" + std::to_string(port) +
                          " (the port may be in use, or not allowed)");
    // With port 0 the system picks a free port, which the daemon reports here. When it reports
    // nothing, the port asked for is kept.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info ? info->port : port;
}

HttpService::~HttpService() {
    if (m_daemon)
        MHD_stop_daemon(m_daemon);
}
