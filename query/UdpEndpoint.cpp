#include "query/UdpEndpoint.h"

#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace {
constexpr size_t kMaxDatagram = 8192;
// Wake-ups at least this often, so a stop request is never missed.
constexpr int kWaitMs = 1000;
// While the owner applies a hand-over, the stop flag is re-checked this often.
constexpr auto kAppliedPollInterval = std::chrono::milliseconds(100);
// Datagrams read in one go and handed over together: one thread switch per
// burst instead of one per answer, so a burst of thousands keeps up.
constexpr size_t kBatch = 64;
// Room for several thousand answers arriving at once (a "query all" burst)
// before the receiver drains them; the kernel drops what does not fit.
constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;

struct Applied {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};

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
    while (!m_bStopping) {
        if (WaitForDatagram(m_socket, m_wake, kWaitMs) != WaitResult::Readable)
            continue;
        std::vector<Received> batch;
        while (batch.size() < kBatch) {
            uint32_t address = 0;
            uint16_t port = 0;
            const long size = m_socket.ReceiveFrom(buffer.data(), buffer.size(), address, port);
            if (size < 0)
                break;
            const auto stored = std::min(static_cast<size_t>(size), kMaxDatagram);
            batch.push_back({std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<long>(stored)),
                             IPv4ToText(address), port,
                             MonoNow()});
        }
        if (!batch.empty())
            HandOver(std::move(batch));
    }
}

void UdpEndpoint::HandOver(std::vector<Received> batch) {
    auto applied = std::make_shared<Applied>();
    std::weak_ptr<int> alive = m_pAlive;
    m_postToOwner([this, alive, applied, batch = std::move(batch)] {
        for (const Received& d : batch) {
            // The handler may have destroyed the endpoint on this very thread.
            if (alive.expired())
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
        {
            std::lock_guard lock(applied->mutex);
            applied->done = true;
        }
        applied->cv.notify_one();
    });
    // Never a blocking call into the owner: it may be joining this thread right now.
    std::unique_lock lock(applied->mutex);
    while (!applied->done && !m_bStopping)
        applied->cv.wait_for(lock, kAppliedPollInterval);
}
