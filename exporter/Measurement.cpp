/*
 * Turns a list file into watched servers, measures them and writes the figures as metrics.
 * WatchedServersOf decodes the file, keeps the servers of the chosen lists and resolves their
 * hosts. MeasureServers runs the game query of every resolved server, with the optional ICMP echo
 * series beside it, and maps both back onto one ServerFigures per target. WriteServerFamilies
 * writes the per-server families from those figures. It is shared by MetricsOfRound, which labels
 * each server with its address and list and adds the exporter's own counters, and by
 * MetricsOfProbe, which labels one target by its server only.
 */
#include "exporter/Measurement.h"

#include "icmp/ConcurrentPing.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"
#include "serverlists/GameInfoText.h"
#include "serverlists/ListFileCodec.h"

#include <algorithm>
#include <future>

std::vector<WatchedServer> WatchedServersOf(std::string_view listFileText, const std::vector<std::string>& names,
                                            std::vector<std::string>& missing) {
    const ListFileCodec::ListFile file = ListFileCodec::Decode(listFileText);
    // missing is cleared first, so it lists only the names this call could not find in the file.
    missing.clear();
    for (const std::string& name : names)
        if (std::none_of(file.lists.begin(), file.lists.end(),
                         [&](const ListFileCodec::ListRecord& list) { return list.name == name; }))
            missing.push_back(name);
    std::vector<WatchedServer> servers;
    for (const ListFileCodec::ListRecord& list : file.lists) {
        if (!names.empty() && std::find(names.begin(), names.end(), list.name) == names.end())
            continue;
        for (const ListFileCodec::ServerRecord& server : list.servers) {
            WatchedServer watched;
            watched.list = std::string(list.name);
            // The IP and Port fields are joined as IP:PORT. A server whose pair does not read as a
            // query target is skipped and never watched.
            const std::string address = std::string(server.Value(ListFileCodec::Field::IP)) + ":" +
                                        std::string(server.Value(ListFileCodec::Field::Port));
            if (!ReadQueryTarget(address, watched.target))
                continue;
            try {
                ResolveQueryTarget(watched.target);
            } catch (const KordaxError&) {
                // A host that does not resolve keeps its place with an empty ip, so it is still
                // reported, as a server that never answers.
                watched.target.ip.clear();
            }
            servers.push_back(std::move(watched));
        }
    }
    return servers;
}

std::vector<ServerFigures> MeasureServers(const std::vector<QueryTarget>& targets, const MeasureSettings& settings,
                                          std::string& echoFailure, const std::atomic<bool>* stop) {
    // One entry per target, in target order. Targets that are never asked keep the default entry:
    // unanswered and not echoed.
    std::vector<ServerFigures> figures(targets.size());
    // Only resolved servers are asked; the others stay unanswered.
    std::vector<QueryTarget> asked;
    std::vector<size_t> askedIndex;
    std::vector<uint32_t> addresses;
    for (size_t i = 0; i < targets.size(); ++i) {
        uint32_t address = 0;
        if (targets[i].ip.empty() || !ParseIPv4(targets[i].ip, address))
            continue;
        asked.push_back(targets[i]);
        // askedIndex maps position k among the asked targets back to its index in targets and
        // figures.
        askedIndex.push_back(i);
        addresses.push_back(address);
    }
    if (asked.empty())
        return figures;
    // The echo runs beside the query, so a measurement lasts as long as the longer of the two.
    std::future<std::vector<ICMPPingStatistics>> echo;
    if (settings.icmp)
        echo = std::async(std::launch::async, [&] {
            ConcurrentPing engine;
            engine.SetStopFlag(stop);
            return engine.Run(addresses, settings.echoCount, settings.echoPayloadBytes, settings.echoTimeoutMs);
        });
    std::vector<QueryOutcome> outcomes;
    std::string queryFailure;
    try {
        outcomes = QueryServers(asked, settings.queryTimeoutMs, settings.localPort);
    } catch (const KordaxError& e) {
        queryFailure = e.Message();
    }
    std::vector<ICMPPingStatistics> echoes;
    if (echo.valid()) {
        try {
            echoes = echo.get();
        } catch (const KordaxError& e) {
            echoFailure = e.Message();
        }
    }
    // A query failure is rethrown only after the echo has been collected, so the echo thread has
    // already finished. The caller's round then counts every server as unanswered.
    if (!queryFailure.empty())
        throw KordaxError(queryFailure);
    for (size_t k = 0; k < asked.size(); ++k) {
        ServerFigures& f = figures[askedIndex[k]];
        const QueryOutcome& o = outcomes[k];
        if (o.answered) {
            f.answered = true;
            f.queryMs = static_cast<int32_t>(o.ms);
            f.playersText = o.answer.players;
            // Players and slots are set only when the players text reads; otherwise playersRead
            // stays false and those families leave the server out.
            f.playersRead = ReadPlayersText(o.answer.players, f.players, f.maxPlayers);
            f.name = GameInfoText::CleanGameName(o.answer.gameName);
            f.type = GameInfoText::GameTypeName(o.answer.gameType);
            f.version = o.answer.version;
            f.dedicated = o.answer.dedicated ? "yes" : "no";
        }
        // echoes is empty when ICMP is off or the echo failed, so echoed stays false for every
        // server.
        if (k < echoes.size()) {
            f.echoed = true;
            f.echo = echoes[k];
        }
    }
    return figures;
}

namespace {
using Kind = MetricsText::Kind;

// The families of a server's figures, in the order they are written; the
// labels every sample carries come first.
struct ServerSample {
    MetricLabels labels;
    const ServerFigures* figures;
};

// Every family's HELP and TYPE lines are written even when no server has a sample for it. A server
// is left out of a family whose figure it lacks, rather than being given a zero.
void WriteServerFamilies(MetricsText& out, const std::vector<ServerSample>& servers) {
    out.Family("kordax_server_up", Kind::Gauge,
               "Whether the server answered the game query of the last round (1) or not (0).");
    for (const ServerSample& s : servers)
        out.Sample(s.labels, s.figures->answered ? 1 : 0);
    out.Family("kordax_query_duration_seconds", Kind::Gauge,
               "Time from the game query to its answer in the last round.", "seconds");
    for (const ServerSample& s : servers)
        if (s.figures->answered)
            out.Sample(s.labels, double(s.figures->queryMs) / 1000.0);
    out.Family("kordax_players", Kind::Gauge, "Players on the server, as its last answer told.");
    for (const ServerSample& s : servers)
        if (s.figures->answered && s.figures->playersRead)
            out.Sample(s.labels, s.figures->players);
    out.Family("kordax_max_players", Kind::Gauge, "Player slots of the server, as its last answer told.");
    for (const ServerSample& s : servers)
        if (s.figures->answered && s.figures->playersRead)
            out.Sample(s.labels, s.figures->maxPlayers);
    out.Family("kordax_server", Kind::Info, "The server's name, game type, version and whether it is dedicated.");
    for (const ServerSample& s : servers) {
        if (!s.figures->answered)
            continue;
        MetricLabels labels = s.labels;
        // The info sample carries the server's usual labels plus name, type, version and
        // dedicated, each escaped by Sample, so text from a peer cannot break the format.
        labels.insert(labels.end(), {{"name", s.figures->name},
                                     {"type", s.figures->type},
                                     {"version", s.figures->version},
                                     {"dedicated", s.figures->dedicated}});
        out.Sample(labels, 1);
    }
    out.Family("kordax_icmp_rtt_seconds", Kind::Gauge,
               "Round-trip time of the ICMP echoes of the last series: least, mean and most.", "seconds");
    for (const ServerSample& s : servers) {
        const ICMPPingStatistics& e = s.figures->echo;
        // With no reply there is no round-trip time to report, though the loss ratio below is
        // still written for that server.
        if (!s.figures->echoed || e.Received == 0)
            continue;
        for (const auto& [stat, ms] : {std::pair{"min", e.Min}, std::pair{"avg", e.Avg}, std::pair{"max", e.Max}}) {
            MetricLabels labels = s.labels;
            labels.emplace_back("stat", stat);
            out.Sample(labels, double(ms) / 1000.0);
        }
    }
    out.Family("kordax_icmp_loss_ratio", Kind::Gauge, "Share of the ICMP echoes of the last series that were lost.");
    for (const ServerSample& s : servers)
        if (s.figures->echoed)
            out.Sample(s.labels, double(s.figures->echo.LossPercent) / 100.0);
}
}  // namespace

std::string MetricsOfRound(const RoundFigures& round, ExpositionFormat format) {
    MetricsText out(format);
    std::vector<ServerSample> servers;
    servers.reserve(round.figures.size());
    // Figures and servers are paired up to the shorter of the two lists. Before the first round
    // figures is empty, so only the family lines and a rounds count of 0 are written.
    for (size_t i = 0; i < round.figures.size() && i < round.servers.size(); ++i)
        servers.push_back(
            {{{"server", round.servers[i].target.address}, {"list", round.servers[i].list}}, &round.figures[i]});
    WriteServerFamilies(out, servers);
    out.Family("kordax_exporter_rounds", Kind::Counter, "Rounds of measurements the exporter has made.");
    out.Sample({}, double(round.rounds));
    out.Family("kordax_exporter_round_duration_seconds", Kind::Gauge, "How long the last round took.", "seconds");
    out.Sample({}, round.roundSeconds);
    return out.Finish();
}

std::string MetricsOfProbe(const std::string& server, const ServerFigures& figures, bool success, double seconds,
                           ExpositionFormat format) {
    MetricsText out(format);
    out.Family("kordax_probe_success", Kind::Gauge, "Whether the probe of the target succeeded (1) or not (0).");
    out.Sample({}, success ? 1 : 0);
    out.Family("kordax_probe_duration_seconds", Kind::Gauge, "How long the probe took.", "seconds");
    out.Sample({}, seconds);
    // A probe labels its single sample set by server alone, with no list label.
    WriteServerFamilies(out, {{{{"server", server}}, &figures}});
    return out.Finish();
}
