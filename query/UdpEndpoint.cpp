#include "query/UdpEndpoint.h"

#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"

#include <algorithm>
#include <chrono>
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
// A sweep's sends between two looks at the socket, so that answers are taken
// off it while thousands of queries go out; they go to the kernel together.
constexpr size_t kSendsPerBurst = 64;
// The most datagrams taken off the socket in one system call.
constexpr size_t kReceivesPerCall = 64;
// A host name of a sweep's target is given up after this long.
constexpr int kLookupMs = 5000;
// The longest the owner applies one hand-over before its other events come.
constexpr int kApplySliceMs = 15;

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
    if (const std::string failure = SendTo(host, port, datagram, nullptr); !failure.empty())
        throw KordaxError(failure);
}

std::string UdpEndpoint::SendTo(const std::string& host, int32_t port, const std::vector<uint8_t>& datagram,
                                const std::atomic<bool>* stop) {
    uint32_t address = 0;
    if (std::string failure = Resolve(host, port, stop, address); !failure.empty())
        return failure;
    if (!IsActive())
        Activate();
    if (const int error = m_socket.SendTo(datagram.data(), datagram.size(), address, static_cast<uint16_t>(port)))
        return SendFailure(error);
    return {};
}

std::string UdpEndpoint::Resolve(const std::string& host, int32_t port, const std::atomic<bool>* stop,
                                 uint32_t& address) {
    if (port < 0 || port > 65535)
        return "Invalid port " + std::to_string(port) + " !";
    const bool found =
        stop ? ResolveIPv4Within(host, address, *stop, kLookupMs) == Lookup::Found : ResolveIPv4(host, address);
    if (!found)
        return "Unable to resolve host " + host + " !";
    return {};
}

std::string UdpEndpoint::SendFailure(int error) {
    return SystemErrorMessage("Unable to send to socket !", error);
}

void UdpEndpoint::Sweep(std::vector<SweepTarget> targets, std::vector<uint8_t> datagram, SweepHandlers handlers,
                        int64_t holdMs) {
    if (!IsActive())
        Activate();
    auto run = std::make_shared<SweepRun>();
    run->targets = std::move(targets);
    run->datagram = std::move(datagram);
    run->handlers = std::move(handlers);
    run->holdMs = holdMs;
    // The window is known now that the socket is bound.
    run->window.Limit(m_nReceiveBuffer, run->targets.size());
    {
        const std::lock_guard lock(m_sweepsMutex);
        m_vQueuedSweeps.push_back(std::move(run));
    }
    m_wake.Raise();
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
    m_nReceiveBuffer = m_nReceiveBufferRequest > 0 ? m_socket.EnlargeReceiveBuffer(m_nReceiveBufferRequest)
                                                   : m_socket.ReceiveBufferBytes();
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
    DatagramBatch received(kReceivesPerCall, kMaxDatagram);
    std::vector<Event> batch;
    size_t batchBytes = 0;
    std::shared_ptr<std::atomic<bool>> applying;  // the last hand-over, until the owner has applied it
    std::deque<std::shared_ptr<SweepRun>> sweeps;
    const auto takeQueuedSweeps = [&] {
        const std::lock_guard lock(m_sweepsMutex);
        for (auto& run : m_vQueuedSweeps)
            sweeps.push_back(std::move(run));
        m_vQueuedSweeps.clear();
    };
    while (!m_bStopping) {
        takeQueuedSweeps();
        const int sendWait = batch.size() >= kMaxBatch ? -1 : SendBurst(sweeps, batch);
        if (!batch.empty() && (!applying || *applying)) {
            applying = HandOver(std::exchange(batch, {}));
            batchBytes = 0;
        }
        // A full batch waits for the owner alone; the kernel's buffer takes what comes meanwhile.
        const bool full = batch.size() >= kMaxBatch || batchBytes >= kMaxBatchBytes;
        const int waitMs = sendWait < 0 || full ? kWaitMs : sendWait;
        const WaitResult woke = full ? WaitForSignal(m_wake, waitMs) : WaitForDatagram(m_socket, m_wake, waitMs);
        if (woke == WaitResult::Woken) {
            // A stop is seen at the top of the loop; an applied hand-over
            // lets the next go, and a new sweep is taken up there.
            m_wake.Clear();
            continue;
        }
        if (woke != WaitResult::Readable)
            continue;
        while (batch.size() < kMaxBatch && batchBytes < kMaxBatchBytes) {
            const size_t got = m_socket.ReceiveMany(received, kMaxBatch - batch.size());
            if (got == 0)
                break;
            const MonoTime at = MonoNow();
            for (size_t k = 0; k < got; ++k) {
                const size_t stored = std::min(received.Size(k), kMaxDatagram);
                Event e;
                e.bytes.assign(received.Data(k), received.Data(k) + stored);
                e.ip = IPv4ToText(received.Address(k));
                e.port = received.Port(k);
                e.at = at;
                batch.push_back(std::move(e));
                batchBytes += stored;
            }
            m_nRead.fetch_add(got, std::memory_order_relaxed);
            if (got < received.Room())
                break;  // the socket is drained
        }
    }
    // Sweeps cut short end for their owner all the same, after what was read.
    takeQueuedSweeps();
    for (auto& run : sweeps) {
        Event end;
        end.kind = Event::Kind::SweepEnd;
        end.sweep = std::move(run);
        batch.push_back(std::move(end));
    }
    if (!batch.empty())
        HandOver(std::move(batch));
}

int UdpEndpoint::SendBurst(std::deque<std::shared_ptr<SweepRun>>& sweeps, std::vector<Event>& batch) {
    std::vector<UdpDestination> to;
    std::vector<size_t> toIndex;  // the target of each destination
    std::vector<std::string> failures;
    std::vector<int> errors;
    for (size_t burst = 0; !sweeps.empty() && burst < kSendsPerBurst && !m_bStopping;) {
        SweepRun& run = *sweeps.front();
        if (run.next == run.targets.size()) {
            Event end;
            end.kind = Event::Kind::SweepEnd;
            end.sweep = std::move(sweeps.front());
            sweeps.pop_front();
            batch.push_back(std::move(end));
            continue;
        }
        const MonoTime now = MonoNow();
        const size_t room = run.window.Room(m_nRead.load(std::memory_order_relaxed), now, run.holdMs);
        if (room == 0)
            return std::max(1, MsBetween(now, run.window.NextExpiry(now, run.holdMs)) + 1);
        // As many targets as the window and the burst allow go out in one
        // batch; a host name is looked up in a batch of its own, so that a
        // slow look-up holds back no send.
        const size_t first = run.next;
        const size_t last = first + std::min({room, kSendsPerBurst - burst, run.targets.size() - first});
        to.clear();
        toIndex.clear();
        failures.assign(last - first, {});
        for (size_t index = first; index < last && !m_bStopping; ++index) {
            const SweepTarget& target = run.targets[index];
            uint32_t address = 0;
            if (index > first && !ParseIPv4(target.host, address))
                break;
            failures[index - first] = Resolve(target.host, target.port, &m_bStopping, address);
            if (failures[index - first].empty()) {
                to.push_back({address, static_cast<uint16_t>(target.port)});
                toIndex.push_back(index);
            }
            run.next = index + 1;
        }
        errors.assign(to.size(), 0);
        m_socket.SendToEach(run.datagram.data(), run.datagram.size(), to, errors);
        const MonoTime at = MonoNow();
        for (size_t k = 0; k < to.size(); ++k) {
            if (errors[k])
                failures[toIndex[k] - first] = SendFailure(errors[k]);
            else
                run.window.Sent(at);
        }
        // Told in the targets' order, before anything read after the batch.
        for (size_t index = first; index < run.next; ++index) {
            Event sent;
            sent.kind = Event::Kind::Sent;
            sent.ip = std::move(failures[index - first]);
            sent.at = at;
            sent.index = index;
            sent.sweep = sweeps.front();
            batch.push_back(std::move(sent));
        }
        burst += run.next - first;
    }
    // More to send: look at the socket and come straight back.
    return sweeps.empty() ? -1 : 0;
}

std::shared_ptr<std::atomic<bool>> UdpEndpoint::HandOver(std::vector<Event> batch) {
    auto applied = std::make_shared<std::atomic<bool>>(false);
    PostSlice(std::make_shared<const std::vector<Event>>(std::move(batch)), 0, applied);
    return applied;
}

void UdpEndpoint::PostSlice(std::shared_ptr<const std::vector<Event>> batch, size_t from,
                            std::shared_ptr<std::atomic<bool>> applied) {
    const LifeToken::Watch alive = m_life.Watcher();
    m_postToOwner([this, alive, batch = std::move(batch), from, applied = std::move(applied)] {
        if (!alive.Alive())
            return;
        // A slice at a time: a hand-over of thousands of answers lets the
        // owner's own events (a key, a repaint) through between its slices.
        const MonoTime until = MonoNow() + std::chrono::milliseconds(kApplySliceMs);
        size_t next = from;
        const auto applySlice = [&] {
            while (next < batch->size()) {
                // The handler may have destroyed the endpoint on this very thread.
                if (!alive.Alive())
                    return;
                ApplyEvent((*batch)[next++]);
                if (next % 64 == 0 && MonoNow() >= until)
                    return;
            }
        };
        // A copy: the scope stays whole should a handler replace it.
        if (const HandOverScope scope = m_handOverScope)
            scope(applySlice);
        else
            applySlice();
        if (!alive.Alive())
            return;
        if (next < batch->size()) {
            PostSlice(batch, next, applied);
            return;
        }
        *applied = true;
        m_wake.Raise();
    });
}

void UdpEndpoint::ApplyEvent(const Event& e) {
    // The one place a handler's failure is caught: one bad datagram must
    // neither stop the others nor escape into the owner's event loop.
    const auto drop = [&](const char* what) {
        if (e.kind == Event::Kind::Datagram)
            LogDroppedDatagram(e.ip, e.port, what);
        else
            std::fprintf(stderr, "Kordax Rarizu: a sweep's handler failed: %s\n", what);
    };
    try {
        switch (e.kind) {
        case Event::Kind::Datagram: m_onReceive(e.bytes, e.ip, e.port, e.at); break;
        case Event::Kind::Sent:
            if (e.sweep->handlers.sent)
                e.sweep->handlers.sent(e.index, e.at, e.ip);
            break;
        case Event::Kind::SweepEnd:
            if (e.sweep->handlers.done)
                e.sweep->handlers.done();
            break;
        }
    } catch (const std::exception& ex) {
        drop(ex.what());
    } catch (...) {
        drop("unknown exception");
    }
}
