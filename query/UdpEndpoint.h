#pragma once

#include "platform/Clock.h"
#include "platform/UdpSocket.h"
#include "util/LifeToken.h"
#include "util/OwnerQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A UDP socket service with one local port: it binds the port on all local
// addresses at the first send, and a background receiver takes datagrams off
// the socket as they come. It hands them to the owner thread together: what
// it read while the owner applied the last hand-over goes over in the next
// one, so a burst of thousands is applied in a few goes, and waits meanwhile
// in memory (up to a bound) rather than in the kernel's buffer. The receive
// handler runs on the owner thread only, one datagram at a time, in arrival
// order, and never after the endpoint is gone.
class UdpEndpoint {
public:
    // receivedAt: the time when the receiver took the datagram
    // off the socket, so times measured with it do not include the wait for
    // the owner thread.
    using ReceiveHandler = std::function<void(const std::vector<uint8_t>& datagram, const std::string& senderIp,
                                              uint16_t senderPort, MonoTime receivedAt)>;
    // Runs a hand-over's datagrams (applyAll) inside whatever the owner wants
    // around many at once, such as a view that repaints once at the end. It
    // must call applyAll once; its owner outlives every hand-over it wraps.
    using HandOverScope = std::function<void(const std::function<void()>& applyAll)>;

    // Created inactive: nothing is bound until the first Send.
    UdpEndpoint(int32_t localPort, PostToOwner postToOwner, ReceiveHandler onReceive);
    ~UdpEndpoint();
    UdpEndpoint(const UdpEndpoint&) = delete;
    UdpEndpoint& operator=(const UdpEndpoint&) = delete;

    int32_t LocalPort() const { return m_nLocalPort; }
    // Another port deactivates the endpoint; the next Send binds the new one.
    void SetLocalPort(int32_t port);
    void SetHandOverScope(HandOverScope scope) { m_handOverScope = std::move(scope); }

    // Sends to a host name or dotted address. Raises KordaxError when the
    // local port cannot be bound, the host does not resolve, or the send fails.
    void Send(const std::string& host, int32_t port, const std::vector<uint8_t>& datagram);

    // Stops the receiver and closes the socket.
    void Deactivate();
    bool IsActive() const { return m_socket.IsOpen(); }
    // The port the socket is bound to (the kernel's pick for port 0); 0 while inactive.
    uint16_t BoundPort() const { return m_socket.LocalPort(); }
    // The receive buffer the kernel granted (what a burst of answers can
    // fill before it drops); 0 while inactive.
    int ReceiveBufferBytes() const { return IsActive() ? m_nReceiveBuffer : 0; }
    // Every datagram the receiver has taken off a socket of this endpoint so
    // far, handed over or not; read from any thread (a sender's window).
    uint64_t DatagramsRead() const { return m_nRead.load(std::memory_order_relaxed); }

private:
    struct Received {
        std::vector<uint8_t> bytes;
        std::string ip;
        uint16_t port = 0;
        MonoTime receivedAt;
    };

    void Activate();
    void ReceiveLoop();
    // Posts the batch to the owner; the flag is set once the owner applied it.
    std::shared_ptr<std::atomic<bool>> HandOver(std::vector<Received> batch);

    int32_t m_nLocalPort;
    PostToOwner m_postToOwner;
    ReceiveHandler m_onReceive;
    HandOverScope m_handOverScope;
    UdpSocket m_socket;
    int m_nReceiveBuffer = 0;
    WakeSignal m_wake;  // a stop, or the owner's end of applying a hand-over
    std::atomic<bool> m_bStopping{false};
    std::atomic<uint64_t> m_nRead{0};
    std::thread m_receiver;
    // Tasks hold it weakly: one that runs after the endpoint died does nothing.
    LifeToken m_life;  // hand-overs still queued for the owner find the endpoint gone
};
