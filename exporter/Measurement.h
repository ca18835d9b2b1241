#pragma once

#include "exporter/Exposition.h"
#include "icmp/ICMPPingStatistics.h"
#include "query/ServerQuery.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A server the exporter watches: its list and its address. An address that
// did not resolve has no ip and is measured as a server that never answers.
struct WatchedServer {
    std::string list;
    QueryTarget target;
};

// The servers of the lists of a list file's text, in file order: of the
// lists named (every list when none is), each server whose IP and Port read
// as HOST:PORT; the hosts are resolved here. A name that names no list of the
// file is told in missing.
std::vector<WatchedServer> WatchedServersOf(std::string_view listFileText, const std::vector<std::string>& names,
                                            std::vector<std::string>& missing);

// What one measurement found of one server.
struct ServerFigures {
    bool answered = false;
    int32_t queryMs = 0;      // the answer's time, in whole ms as the window shows it
    std::string playersText;  // as the answer has it
    bool playersRead = false;
    int32_t players = 0;
    int32_t maxPlayers = 0;
    std::string name, type, version, dedicated;
    bool echoed = false;  // an echo series ran: its figures are known
    ICMPPingStatistics echo;
};

// How servers are measured.
struct MeasureSettings {
    int32_t queryTimeoutMs = 1000;
    int32_t localPort = 0;
    bool icmp = true;
    int32_t echoCount = 3;
    int32_t echoPayloadBytes = 56;
    int32_t echoTimeoutMs = 1000;
};

// Measures every target once: the game query of all at once and, beside it,
// an echo series of each (when icmp). A failure of the echo (no ICMP socket)
// leaves the echo figures out and is told in echoFailure; stop, when set, cuts
// the echo short.
std::vector<ServerFigures> MeasureServers(const std::vector<QueryTarget>& targets, const MeasureSettings& settings,
                                          std::string& echoFailure, const std::atomic<bool>* stop = nullptr);

// The last round of the watched servers.
struct RoundFigures {
    std::vector<WatchedServer> servers;
    std::vector<ServerFigures> figures;  // one per server; empty before the first round
    uint64_t rounds = 0;
    double roundSeconds = 0;
};

// /metrics: every watched server's figures, labelled server and list, and the exporter's own.
std::string MetricsOfRound(const RoundFigures& round, ExpositionFormat format);
// /probe: whether the probe succeeded, how long it took, and the target's figures.
std::string MetricsOfProbe(const std::string& server, const ServerFigures& figures, bool success, double seconds,
                           ExpositionFormat format);
