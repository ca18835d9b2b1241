#pragma once

#include "query/UdpEndpoint.h"
#include "query/VexaAnswer.h"

#include <cstdint>
#include <string>
#include <vector>

// The game's query to many servers at once, for rarizu query, rarizu watch
// and rarizu serve.

// A server given on the command line as HOST:PORT, and its address.
struct QueryTarget {
    std::string address;  // as given
    std::string host;
    std::string ip;  // dotted, as answers are matched
    int32_t port = 0;
};

// Reads "HOST:PORT" (a port from 1 to 65535) into address, host and port;
// false for a text that is not.
bool ReadQueryTarget(const std::string& text, QueryTarget& target);
// Resolves the target's host into ip (KordaxError for one that does not resolve).
void ResolveQueryTarget(QueryTarget& target);

// What one server answered within the time-out, if it did.
struct QueryOutcome {
    bool answered = false;
    int64_t ms = 0;  // from the send to the answer's arrival
    VexaAnswer answer;
};

// Sends the query to every target from a socket bound to localPort (0: an
// ephemeral one) and waits for the answers, at most timeoutMs after the last
// send; answers one outcome per target, in order. The socket lives for the
// call alone, so an answer that comes too late never counts for a later call.
// receiveBufferBytes is what the socket asks for (0: the system's default).
std::vector<QueryOutcome> QueryServers(const std::vector<QueryTarget>& targets, int32_t timeoutMs, int32_t localPort,
                                       int receiveBufferBytes = UdpEndpoint::kReceiveBufferBytes);
