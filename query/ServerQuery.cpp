#include "query/ServerQuery.h"

#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"
#include "query/SendWindow.h"
#include "query/VexaProtocol.h"
#include "util/IntParse.h"
#include "util/OwnerQueue.h"

#include <algorithm>
#include <unordered_map>

bool ReadQueryTarget(const std::string& text, QueryTarget& target) {
    const size_t colon = text.rfind(':');
    int32_t port = 0;
    if (colon == std::string::npos || colon == 0 || !TryStrToInt(text.substr(colon + 1), port) || port < 1 ||
        port > 65535 || text.substr(colon + 1).find_first_not_of("0123456789") != std::string::npos)
        return false;
    target.address = text;
    target.port = port;
    target.host = text.substr(0, colon);
    return true;
}

void ResolveQueryTarget(QueryTarget& target) {
    uint32_t address = 0;
    if (!ResolveIPv4(target.host, address))
        throw KordaxError("Unable to resolve host " + target.host + " !");
    target.ip = IPv4ToText(address);
}

namespace {
// An address and port as one number, 0 for an address that is not dotted IPv4.
uint64_t Key(const std::string& ip, uint16_t port) {
    uint32_t address = 0;
    return ParseIPv4(ip, address) ? uint64_t(address) << 16 | port : 0;
}

// A target's query on its way.
struct Sent {
    bool sent = false;
    MonoTime at;
};
}  // namespace

std::vector<QueryOutcome> QueryServers(const std::vector<QueryTarget>& targets, int32_t timeoutMs, int32_t localPort,
                                       int receiveBufferBytes) {
    std::vector<QueryOutcome> outcomes(targets.size());
    if (targets.empty())
        return outcomes;
    std::vector<Sent> sent(targets.size());
    // Answers are matched on sender address and port, as the server lists do;
    // a target given twice takes the answers in turn.
    std::unordered_map<uint64_t, std::vector<size_t>> byAddress;
    byAddress.reserve(targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
        byAddress[Key(targets[i].ip, static_cast<uint16_t>(targets[i].port))].push_back(i);

    size_t answered = 0;
    OwnerQueue owner;
    VexaProtocol vexa(localPort, owner.Poster(),
                      [&](const VexaAnswer& answer, const std::string& ip, uint16_t port, MonoTime receivedAt) {
                          const auto found = byAddress.find(Key(ip, port));
                          if (found == byAddress.end())
                              return;
                          for (const size_t i : found->second) {
                              QueryOutcome& o = outcomes[i];
                              if (o.answered || !sent[i].sent)
                                  continue;
                              // From the send to the answer's arrival, truncated as the window's times are.
                              const int64_t ms = MsBetween(sent[i].at, receivedAt);
                              if (ms > timeoutMs)
                                  continue;  // too late for its own time-out
                              o.answered = true;
                              o.ms = ms;
                              o.answer = answer;
                              ++answered;
                              return;
                          }
                      });
    vexa.SetReceiveBufferRequest(receiveBufferBytes);

    // The engine sends to every target from its own thread, paced so that
    // the answers never overrun its receive buffer, and tells each send here
    // before any answer to it.
    std::vector<UdpEndpoint::SweepTarget> sweep;
    sweep.reserve(targets.size());
    for (const QueryTarget& t : targets)
        sweep.push_back({t.ip, t.port});
    bool swept = false;
    std::string failure;
    MonoTime lastSent = MonoNow();
    UdpEndpoint::SweepHandlers handlers;
    handlers.sent = [&](size_t index, MonoTime at, const std::string& error) {
        if (!error.empty()) {
            if (failure.empty())
                failure = error;
            return;
        }
        sent[index] = {true, at};
        lastSent = at;
    };
    handlers.done = [&] { swept = true; };
    vexa.Sweep(std::move(sweep), std::move(handlers), std::min<int64_t>(SendWindow::kHoldMs, timeoutMs));
    for (;;) {
        if (!failure.empty())
            throw KordaxError(failure);
        const MonoTime now = MonoNow();
        const MonoTime end = lastSent + std::chrono::milliseconds(timeoutMs);
        if (swept && (answered == targets.size() || now >= end))
            break;
        owner.RunPending(swept ? std::clamp(MsBetween(now, end) + 1, 1, 100) : 100);
    }
    return outcomes;
}
