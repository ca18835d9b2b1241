#pragma once

#include "query/UdpEndpoint.h"
#include "query/VexaAnswer.h"
#include "util/OwnerQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Asks game servers for their state with the game's UDP query and turns every
// answer into a VexaAnswer for whoever applies it to the matching server
// (the server lists look the sender up by address text and port).
class VexaProtocol {
public:
    // Runs on the owner thread, once per valid answer.
    // receivedAt: the time when the answer came off the socket.
    using AnswerHandler = std::function<void(const VexaAnswer& answer, const std::string& senderIp, uint16_t senderPort,
                                             MonoTime receivedAt)>;

    // Nothing is bound until the first SendQuery.
    VexaProtocol(int32_t localPort, PostToOwner postToOwner, AnswerHandler onAnswer);
    virtual ~VexaProtocol();
    VexaProtocol(const VexaProtocol&) = delete;
    VexaProtocol& operator=(const VexaProtocol&) = delete;

    // The same port keeps the socket; another closes it, and the next
    // SendQuery binds the new port.
    void SetLocalPort(int32_t port);
    // The answers that arrived together are applied inside this scope (see UdpEndpoint).
    void SetHandOverScope(UdpEndpoint::HandOverScope scope) { m_pEndpoint->SetHandOverScope(std::move(scope)); }
    // The receive buffer asked for at the next binding (see UdpEndpoint).
    void SetReceiveBufferRequest(int bytes) { m_pEndpoint->SetReceiveBufferRequest(bytes); }

    // Sends the query to host:port (a name or a dotted address), binding the
    // local port on all addresses first when needed. Raises KordaxError.
    void SendQuery(const std::string& host, int32_t port);
    // Sends the query to every target from the engine's own thread, as fast
    // as the answers' buffer allows (see UdpEndpoint::Sweep).
    void Sweep(std::vector<UdpEndpoint::SweepTarget> targets, UdpEndpoint::SweepHandlers handlers,
               int64_t holdMs = SendWindow::kHoldMs);

    int32_t LocalPort() const { return m_pEndpoint->LocalPort(); }
    bool IsActive() const { return m_pEndpoint->IsActive(); }
    uint16_t BoundPort() const { return m_pEndpoint->BoundPort(); }
    int ReceiveBufferBytes() const { return m_pEndpoint->ReceiveBufferBytes(); }
    uint64_t DatagramsRead() const { return m_pEndpoint->DatagramsRead(); }

protected:
    // The endpoint's receive handler: datagrams that are not answers are dropped.
    void OnReply(const std::vector<uint8_t>& datagram, const std::string& senderIp, uint16_t senderPort,
                 MonoTime receivedAt);

private:
    std::vector<uint8_t> m_vQuery;
    AnswerHandler m_onAnswer;
    // Last member: destroyed first, so the receiver stops before the rest goes.
    std::unique_ptr<UdpEndpoint> m_pEndpoint;
};
