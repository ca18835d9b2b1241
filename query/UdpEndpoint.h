#pragma once

#include "platform/Clock.h"
#include "platform/UdpSocket.h"
#include "query/SendWindow.h"
#include "util/LifeToken.h"
#include "util/OwnerQueue.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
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
//
// A sweep sends one datagram to each of many targets from the receiver's own
// thread, paced by a SendWindow so that the answers never overrun the
// receive buffer, and tells the owner of each send in the same hand-overs as
// the datagrams: a send is always told before any answer read after it.
class UdpEndpoint {
public:
    // Room for several thousand answers arriving at once (a "query all" burst)
    // before the receiver drains them; the kernel drops what does not fit.
    static constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;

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
    // The receive buffer asked for when the socket is next bound (as
    // UdpSocket::EnlargeReceiveBuffer); 0 keeps the system's default.
    void SetReceiveBufferRequest(int bytes) { m_nReceiveBufferRequest = bytes; }

    // Sends to a host name or dotted address. Raises KordaxError when the
    // local port cannot be bound, the host does not resolve, or the send fails.
    void Send(const std::string& host, int32_t port, const std::vector<uint8_t>& datagram);

    struct SweepTarget {
        std::string host;  // a name or a dotted address
        int32_t port = 0;
    };
    struct SweepHandlers {
        // Once per target, in order, on the owner thread: when its datagram
        // went out, or why it did not (failure "" when sent).
        std::function<void(size_t index, MonoTime sentAt, const std::string& failure)> sent;
        // After the last target's event; also when the endpoint is deactivated
        // before the sweep ended (the targets not reached are not told).
        std::function<void()> done;
    };
    // Queues a sweep behind those under way, binding the local port first
    // when needed (raises KordaxError when it cannot). A query holds its place
    // in the window for holdMs at most.
    void Sweep(std::vector<SweepTarget> targets, std::vector<uint8_t> datagram, SweepHandlers handlers,
               int64_t holdMs = SendWindow::kHoldMs);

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
    struct SweepRun {
        std::vector<SweepTarget> targets;
        std::vector<uint8_t> datagram;
        SweepHandlers handlers;
        int64_t holdMs = SendWindow::kHoldMs;
        size_t next = 0;  // the next target to send to
        SendWindow window;
    };
    // What the owner is told, in the order it happened on the receiver:
    // a datagram read, a sweep's send, or a sweep's end.
    struct Event {
        enum class Kind { Datagram, Sent, SweepEnd } kind = Kind::Datagram;
        std::vector<uint8_t> bytes;
        std::string ip;  // the sender, or a send's failure
        uint16_t port = 0;
        MonoTime at;  // received or sent
        size_t index = 0;
        std::shared_ptr<SweepRun> sweep;
    };

    void Activate();
    void ReceiveLoop();
    // Sends up to one burst of the current sweep while the window has room;
    // answers how long the receiver may wait before sending again (-1: as
    // long as it likes).
    int SendBurst(std::deque<std::shared_ptr<SweepRun>>& sweeps, std::vector<Event>& batch);
    // The failure's text, "" when the datagram went out; stop gives up a name look-up.
    std::string SendTo(const std::string& host, int32_t port, const std::vector<uint8_t>& datagram,
                       const std::atomic<bool>* stop);
    // The target's address, or the failure's text ("" when found).
    static std::string Resolve(const std::string& host, int32_t port, const std::atomic<bool>* stop, uint32_t& address);
    static std::string SendFailure(int error);
    // Posts the batch to the owner; the flag is set once the owner applied it.
    std::shared_ptr<std::atomic<bool>> HandOver(std::vector<Event> batch);
    // Applies the batch from `from` on for one slice of time, and posts the rest.
    void PostSlice(std::shared_ptr<const std::vector<Event>> batch, size_t from,
                   std::shared_ptr<std::atomic<bool>> applied);
    void ApplyEvent(const Event& e);

    int32_t m_nLocalPort;
    PostToOwner m_postToOwner;
    ReceiveHandler m_onReceive;
    HandOverScope m_handOverScope;
    UdpSocket m_socket;
    int m_nReceiveBuffer = 0;
    int m_nReceiveBufferRequest = kReceiveBufferBytes;
    WakeSignal m_wake;  // a stop, or the owner's end of applying a hand-over
    std::atomic<bool> m_bStopping{false};
    std::atomic<uint64_t> m_nRead{0};
    std::mutex m_sweepsMutex;
    std::vector<std::shared_ptr<SweepRun>> m_vQueuedSweeps;  // handed to the receiver at its next round
    std::thread m_receiver;
    // Tasks hold it weakly: one that runs after the endpoint died does nothing.
    LifeToken m_life;  // hand-overs still queued for the owner find the endpoint gone
};
