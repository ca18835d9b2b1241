/*
 * Runs a loopback HTTP peer on one background thread that serves connections one at a time. Serve
 * accepts a connection, Play reads the request head, picks the script by the request's path and
 * sends each step after its pause, and then the connection is closed. The constructor binds, reads
 * back the port and creates the stop pipe before the thread starts. The destructor closes the
 * pipe's write end, which every poll in Serve, Play and Pause watches, so the thread returns and
 * can be joined.
 */
#include "ScriptedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

// Every path gets the same steps: the lambda owns the script and hands out a copy for each
// request.
ScriptedServer::ScriptedServer(std::vector<Step> script)
    : ScriptedServer([script = std::move(script)](const std::string&) { return script; }) {}

ScriptedServer::ScriptedServer(std::function<std::vector<Step>(const std::string& path)> scriptFor)
    : m_scriptFor(std::move(scriptFor)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays 0 so the system picks a free port; getsockname then writes the chosen one
    // back into address.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        // The thread has not started yet, so throwing leaves nothing running and only the listener
        // needs closing.
        if (m_listener >= 0)
            ::close(m_listener);
        throw std::runtime_error("the scripted server could not listen on loopback");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer() {
    ::close(m_stopPipe[1]);  // wakes every wait with end of file
    m_thread.join();
    ::close(m_stopPipe[0]);
    ::close(m_listener);
}

std::string ScriptedServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}

std::string ScriptedServer::Head(size_t contentLength) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           std::to_string(contentLength) + "\r\nConnection: close\r\n\r\n";
}

std::string ScriptedServer::HeadWithoutLength() {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
}

std::string ScriptedServer::Response(const std::string& body) {
    return Head(body.size()) + body;
}

void ScriptedServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        // Once the write end is closed the stop pipe reads as end of file, which ends the loop
        // before any waiting connection is accepted.
        if (::poll(fds, 2, -1) < 0 || fds[1].revents)
            return;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Connections are played one after another, so a second client waits in the listen backlog
        // of 8 until this script has ended.
        Play(connection);
        ::close(connection);
    }
}

void ScriptedServer::Play(int connection) {
    // The script starts once the request's head is in.
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || fds[1].revents)
            return;
        char buffer[4096];
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, size_t(n));
    }
    // "GET /path HTTP/1.1": the path is the second word.
    const size_t from = request.find(' ') + 1;
    const std::string path = request.substr(from, request.find(' ', from) - from);
    // The script starts only after the blank line that ends the head, so a request body, if any,
    // is never read.
    for (const Step& step : m_scriptFor(path)) {
        if (!Pause(step.pauseMs))
            return;
        for (size_t sent = 0; sent < step.bytes.size();) {
            // MSG_NOSIGNAL makes a client that has hung up an error return rather than a SIGPIPE,
            // and the rest of the script is dropped.
            const ssize_t n = ::send(connection, step.bytes.data() + sent, step.bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += size_t(n);
        }
    }
}

bool ScriptedServer::Pause(uint32_t ms) {
    pollfd stop{m_stopPipe[0], POLLIN, 0};
    // poll gives 0 only on timeout and 1 when the stop pipe is readable, so false means the server
    // is stopping; kForever becomes -1 and waits until the destructor closes the pipe.
    return ::poll(&stop, 1, ms == kForever ? -1 : int(ms)) == 0;
}
