/*
 * Sends the game's query through one UdpEndpoint and filters what comes back. The query is copied
 * once at construction and reused for every single send and sweep. Each datagram the endpoint
 * hands over on the owner thread is decoded, and only valid answers reach the answer handler.
 */
#include "query/VexaProtocol.h"

// m_pEndpoint is declared last, so the query and the handler that the receive lambda relies on are
// already set when the endpoint is built.
VexaProtocol::VexaProtocol(int32_t localPort, PostToOwner postToOwner, AnswerHandler onAnswer)
    : m_vQuery(VexaQueryDatagram()), m_onAnswer(std::move(onAnswer)),
      m_pEndpoint(std::make_unique<UdpEndpoint>(
          localPort, std::move(postToOwner),
          [this](const std::vector<uint8_t>& datagram, const std::string& senderIp, uint16_t senderPort,
                 MonoTime receivedAt) { OnReply(datagram, senderIp, senderPort, receivedAt); })) {}

VexaProtocol::~VexaProtocol() = default;

void VexaProtocol::SetLocalPort(int32_t port) {
    m_pEndpoint->SetLocalPort(port);
}

void VexaProtocol::SendQuery(const std::string& host, int32_t port) {
    m_pEndpoint->Send(host, port, m_vQuery);
}

void VexaProtocol::Sweep(std::vector<UdpEndpoint::SweepTarget> targets, UdpEndpoint::SweepHandlers handlers,
                         int64_t holdMs) {
    m_pEndpoint->Sweep(std::move(targets), m_vQuery, std::move(handlers), holdMs);
}

void VexaProtocol::OnReply(const std::vector<uint8_t>& datagram, const std::string& senderIp, uint16_t senderPort,
                           MonoTime receivedAt) {
    // A failure while an answer is applied goes back to the endpoint, which
    // logs it and goes on with the next datagram.
    const auto answer = DecodeVexaAnswer(datagram);
    // Datagrams that are not exactly 264 bytes, and any datagram while no handler is set, are
    // dropped without a word.
    if (answer && m_onAnswer)
        m_onAnswer(*answer, senderIp, senderPort, receivedAt);
}
