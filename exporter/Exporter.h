#pragma once

#include "exporter/ExporterRounds.h"
#include "exporter/HttpService.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// rarizu serve: the watched servers of a list file measured in rounds, and
// the pages a Prometheus server scrapes: /metrics (the last round's figures,
// at once), /probe?target=HOST:PORT&module=query|icmp|both (one target
// measured on request, within the scrape's time-out), / and /-/healthy.
// /probe measures only servers of the watched lists unless any target is
// allowed (an open prober could be turned against any host), and one probe
// of a target at a time.
class Exporter {
public:
    struct Settings {
        std::string listFile;
        std::vector<std::string> lists;  // none: every list of the file
        int32_t intervalMs = 2000;
        MeasureSettings measure;
        bool allowAnyTarget = false;
    };

    // Reads the list file (KordaxError when it cannot, or when a list named
    // is not in it) and starts the rounds. tell hears what goes wrong later.
    Exporter(Settings settings, std::function<void(const std::string&)> tell);

    // Reads the list file again: the next round measures its servers. A file
    // that cannot be read leaves the servers as they were (KordaxError).
    void Reload();
    // The servers and lists watched now.
    size_t ServerCount() const;
    std::vector<std::string> ListNames() const;

    HttpService::Answer Handle(const HttpService::Request& request);

    // The longest probe, whatever the scrape allows.
    static constexpr double kLongestProbeSeconds = 30;
    // The time-out of a probe that the scraper does not tell.
    static constexpr double kDefaultProbeSeconds = 5;

private:
    std::vector<WatchedServer> ReadServers() const;
    HttpService::Answer Probe(const HttpService::Request& request);
    HttpService::Answer HomePage() const;
    std::shared_ptr<const std::string> MetricsBody(ExpositionFormat format);

    const Settings m_settings;
    std::function<void(const std::string&)> m_tell;
    mutable std::mutex m_mutex;
    std::vector<WatchedServer> m_servers;  // as the rounds have them
    std::set<std::string> m_probing;       // targets with a probe under way
    // The last round's body in each format, made at its first scrape: the
    // scrapes of one round share it.
    struct Rendered {
        std::shared_ptr<const RoundFigures> round;
        std::shared_ptr<const std::string> body;
    };
    Rendered m_rendered[2];
    std::unique_ptr<ExporterRounds> m_rounds;
};
