#include "query/UdpEndpoint.h"

#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {
constexpr size_t kMaxDatagram = 8192;
// Wake-ups at least this often, so a stop request is never missed.
constexpr int kWaitMs = 1000;
// The most datagrams, and bytes, read ahead while the owner applies the last
// hand-over: a burst of thousands of answers goes over in a few hand-overs
// (one thread switch and one repaint each), and a flood is bounded.
constexpr size_t kMaxBatch = 8192;
constexpr size_t kMaxBatchBytes = 4 * 1024 * 1024;
// Room for several thousand answers arriving at once (a "query all" burst)
// before the receiver drains them; the kernel drops what does not fit.
constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;

// A datagram whose handling failed is noted on stderr and dropped; the next one is taken as usual.
void LogDroppedDatagram(const std::string& ip, uint16_t port, const char* what) {
    std::fprintf(stderr, "Kordax Rarizu: the datagram from %s:%u was dropped: %s\n", ip.c_str(), unsigned(port), what);
}
}  // namespace

UdpEndpoint::UdpEndpoint(int32_t localPort, PostToOwner postToOwner, ReceiveHandler onReceive)
    : m_nLocalPort(localPort), m_postToOwner(std::move(postToOwner)), m_onReceive(std::move(onReceive)) {
    if (!m_postToOwner || !m_onReceive)
        throw std::invalid_argument("UdpEndpoint needs an owner hook and a receive handler");
}

UdpEndpoint::~UdpEndpoint() {
    Deactivate();
}

void UdpEndpoint::SetLocalPort(int32_t port) {
    if (port == m_nLocalPort)
        return;
    Deactivate();
    m_nLocalPort = port;
}

void UdpEndpoint::Send(const std::string& host, int32_t port, const std::vector<uint8_t>& datagram) {
    if (port < 0 || port > 65535)
        throw KordaxError("Invalid port " + std::to_string(port) + " !");
    uint32_t address = 0;
    if (!ResolveIPv4(host, address))
        throw KordaxError("Unable to resolve host " + host + " !");
    if (!IsActive())
        Activate();
    if (const int error = m_socket.SendTo(datagram.data(), datagram.size(), address, static_cast<uint16_t>(port)))
        throw KordaxError(SystemErrorMessage("Unable to send to socket !", error));
}

void UdpEndpoint::Activate() {
    const std::string portText = std::to_string(m_nLocalPort);
    if (m_nLocalPort < 0 || m_nLocalPort > 65535)
        throw KordaxError(SystemErrorMessage("Unable to bind the local port " + portText + " !", EINVAL));
    if (const int error = m_socket.Open())
        throw KordaxError(SystemErrorMessage("Unable to create UDP socket !", error));
    if (const int error = m_socket.Bind(0, static_cast<uint16_t>(m_nLocalPort))) {
        m_socket.Close();
        throw KordaxError(SystemErrorMessage("Unable to bind the local port " + portText + " !", error));
    }
    m_nReceiveBuffer = m_socket.EnlargeReceiveBuffer(kReceiveBufferBytes);
    m_bStopping = false;
    try {
        m_receiver = std::thread(&UdpEndpoint::ReceiveLoop, this);
    } catch (const std::system_error& e) {
        m_socket.Close();
        throw KordaxError(SystemErrorMessage("Unable to start the receiver thread !", e.code().value()));
    }
}

void UdpEndpoint::Deactivate() {
    if (m_receiver.joinable()) {
        m_bStopping = true;
        m_wake.Raise();
        m_receiver.join();
        m_wake.Clear();
    }
    m_socket.Close();
}

void UdpEndpoint::ReceiveLoop() {
    std::vector<uint8_t> buffer(kMaxDatagram);
    std::vector<Received> batch;
    size_t batchBytes = 0;
    std::shared_ptr<std::atomic<bool>> applying;  // the last hand-over, until the owner has applied it
    while (!m_bStopping) {
        if (!batch.empty() && (!applying || *applying)) {
            applying = HandOver(std::exchange(batch, {}));
            batchBytes = 0;
        }
        // A full batch waits for the owner alone; the kernel's buffer takes what comes meanwhile.
        const bool full = batch.size() >= kMaxBatch || batchBytes >= kMaxBatchBytes;
        const WaitResult woke = full ? WaitForSignal(m_wake, kWaitMs) : WaitForDatagram(m_socket, m_wake, kWaitMs);
        if (woke == WaitResult::Woken) {
            // A stop is seen at the top of the loop; an applied hand-over lets the next go.
            m_wake.Clear();
            continue;
        }
        if (woke != WaitResult::Readable)
            continue;
        while (batch.size() < kMaxBatch && batchBytes < kMaxBatchBytes) {
            uint32_t address = 0;
            uint16_t port = 0;
            const long size = m_socket.ReceiveFrom(buffer.data(), buffer.size(), address, port);
            if (size < 0)
                break;
            const auto stored = std::min(static_cast<size_t>(size), kMaxDatagram);
            batch.push_back({std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<long>(stored)),
                             IPv4ToText(address), port, MonoNow()});
            batchBytes += stored;
            m_nRead.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

std::shared_ptr<std::atomic<bool>> UdpEndpoint::HandOver(std::vector<Received> batch) {
    auto applied = std::make_shared<std::atomic<bool>>(false);
    const LifeToken::Watch alive = m_life.Watcher();
    m_postToOwner([this, alive, applied, batch = std::move(batch)] {
        if (!alive.Alive())
            return;
        const auto applyAll = [&] {
            for (const Received& d : batch) {
                // The handler may have destroyed the endpoint on this very thread.
                if (!alive.Alive())
                    break;
                // The one place an answer's failure is caught: one bad datagram must
                // neither stop the others nor escape into the owner's event loop.
                try {
                    m_onReceive(d.bytes, d.ip, d.port, d.receivedAt);
                } catch (const std::exception& e) {
                    LogDroppedDatagram(d.ip, d.port, e.what());
                } catch (...) {
                    LogDroppedDatagram(d.ip, d.port, "unknown exception");
                }
            }
        };
        // A copy: the scope stays whole should a handler replace it.
        if (const HandOverScope scope = m_handOverScope)
            scope(applyAll);
        else
            applyAll();
        *applied = true;
        if (alive.Alive())
            m_wake.Raise();
    });
    return applied;
}
