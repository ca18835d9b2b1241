/*
 * Binds a loopback TCP socket without listening, so connections to it are refused, and getsockname
 * reads back the port the kernel picked.
 */
#include "RefusedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

RefusedPort::RefusedPort() {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The value-initialised address leaves sin_port at zero, which asks bind for any free port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (m_fd >= 0)
            ::close(m_fd);
        throw std::runtime_error("no loopback TCP port could be bound");
    }
    // Network to host byte order, e.g. bytes 0x1F 0x90 give 8080.
    m_port = ntohs(address.sin_port);
}

RefusedPort::~RefusedPort() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string RefusedPort::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}
