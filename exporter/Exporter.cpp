/*
 * Reads a server list file when constructed, keeps the watched servers, and hands them to an
 * ExporterRounds that measures them over and over at the configured interval. Handle routes each
 * HTTP request by path. /metrics serves the last round rendered in the exposition format the
 * Accept header asks for, with one cached body per format. /probe measures one server on request;
 * the rest are a health check, a home page and 404. m_mutex guards m_servers, the render cache and
 * the set of targets under probe, because scrapes, probes and Reload can run at the same time.
 */
#include "exporter/Exporter.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "util/StringUtils.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

Exporter::Exporter(Settings settings, std::function<void(const std::string&)> tell)
    : m_settings(std::move(settings)), m_tell(std::move(tell)) {
    // ReadServers throws KordaxError when the file cannot be read or a named list is missing, so
    // the constructor fails and no Exporter exists.
    m_servers = ReadServers();
    m_rounds = std::make_unique<ExporterRounds>(m_servers, m_settings.measure, m_settings.intervalMs, m_tell);
}

std::vector<WatchedServer> Exporter::ReadServers() const {
    std::string text;
    if (!TryReadTextFile(m_settings.listFile, text))
        throw KordaxError("The server list file " + m_settings.listFile + " cannot be read");
    std::vector<std::string> missing;
    // WatchedServersOf adds to `missing` each asked-for list it does not find; only the first of
    // them is named in the message.
    std::vector<WatchedServer> servers = WatchedServersOf(text, m_settings.lists, missing);
    if (!missing.empty())
        throw KordaxError("The server list file " + m_settings.listFile + " has no list named '" + missing.front() +
                          "'");
    return servers;
}

void Exporter::Reload() {
    // The file is read before the lock is taken, so scrapes go on while it is read. On a failure
    // the throw comes before any change, and the old list stays watched.
    std::vector<WatchedServer> servers = ReadServers();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_servers = servers;
    m_rounds->Watch(std::move(servers));
}

size_t Exporter::ServerCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_servers.size();
}

std::vector<std::string> Exporter::ListNames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    // Names come in the order their first server appears; a list with several servers is named
    // once.
    for (const WatchedServer& s : m_servers)
        if (std::find(names.begin(), names.end(), s.list) == names.end())
            names.push_back(s.list);
    return names;
}

HttpService::Answer Exporter::Handle(const HttpService::Request& request) {
    HttpService::Answer answer;
    if (request.path == "/metrics") {
        const ExpositionFormat format = FormatAskedFor(request.header("Accept"));
        answer.contentType = ContentTypeOf(format);
        // The body is the shared render of the last round, cached per format by MetricsBody.
        answer.body = *MetricsBody(format);
    } else if (request.path == "/probe") {
        answer = Probe(request);
    } else if (request.path == "/-/healthy") {
        answer.body = "OK\n";
    } else if (request.path == "/") {
        answer = HomePage();
    } else {
        answer.status = 404;
        answer.body = "Not found: the pages here are /metrics, /probe, /-/healthy and /.\n";
    }
    return answer;
}

std::shared_ptr<const std::string> Exporter::MetricsBody(ExpositionFormat format) {
    const std::shared_ptr<const RoundFigures> last = m_rounds->Last();
    // Slot 0 caches OpenMetrics and slot 1 the other format, each with the round it was made from.
    Rendered& rendered = m_rendered[format == ExpositionFormat::OpenMetrics ? 0 : 1];
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The pointers are compared, not the figures: while Last() returns the same round object,
        // every scrape of this format gets the same string without rendering it again.
        if (rendered.round == last)
            return rendered.body;
    }
    // Made outside the lock: a probe or a scrape of the other format goes on meanwhile.
    auto body = std::make_shared<const std::string>(MetricsOfRound(*last, format));
    std::lock_guard<std::mutex> lock(m_mutex);
    // When two scrapes render the same round at once, the later store wins, and both bodies hold
    // the same text.
    rendered = {last, body};
    return body;
}

namespace {
// The probe's time: the scrape's time-out less a little for the answer's way
// back, within bounds.
double ProbeSeconds(const std::string& scrapeTimeout) {
    char* end = nullptr;
    const double told = std::strtod(scrapeTimeout.c_str(), &end);
    // The whole header has to be a number: "10s", an empty value, zero, a negative value or NaN
    // (for which told > 0 is false) all give kDefaultProbeSeconds.
    if (scrapeTimeout.empty() || end == scrapeTimeout.c_str() || *end != '\0' || !(told > 0))
        return Exporter::kDefaultProbeSeconds;
    // For example, "10" gives 9.5 seconds, up to kLongestProbeSeconds, while "0.6" gives 0.1,
    // raised to 0.2.
    return std::clamp(told - 0.5, 0.2, Exporter::kLongestProbeSeconds);
}

HttpService::Answer Refusal(unsigned status, const std::string& why) {
    HttpService::Answer answer;
    answer.status = status;
    answer.body = why + "\n";
    return answer;
}
}  // namespace

// Checks the target and the module first and answers 400 on either. A watched target reuses its
// known address, so it needs no resolving. Any other target is refused with 403 unless
// allowAnyTarget is set. At most one probe per target runs at a time; a second one gets 429.
HttpService::Answer Exporter::Probe(const HttpService::Request& request) {
    const std::string target = request.argument("target");
    std::string module = request.argument("module");
    if (module.empty())
        module = "both";
    QueryTarget asked;
    if (target.empty() || !ReadQueryTarget(target, asked))
        return Refusal(400, "The probe wants target=HOST:PORT (a port from 1 to 65535).");
    if (module != "query" && module != "icmp" && module != "both")
        return Refusal(400, "The probe's module is query, icmp or both.");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto watched = std::find_if(m_servers.begin(), m_servers.end(),
                                          [&](const WatchedServer& s) { return s.target.address == target; });
        if (watched != m_servers.end())
            asked.ip = watched->target.ip;
        else if (!m_settings.allowAnyTarget)
            return Refusal(403,
                           "The target is not a server of the watched lists (rarizu serve "
                           "--allow-any-target probes any).");
        // The target is marked as under probe only after every refusal above, so an early return
        // leaves nothing to clear.
        if (!m_probing.insert(target).second)
            return Refusal(429, "A probe of this target is under way.");
    }
    const MonoTime start = MonoNow();
    const double seconds = ProbeSeconds(request.header("X-Prometheus-Scrape-Timeout-Seconds"));
    ServerFigures figures;
    bool success = false;
    try {
        if (asked.ip.empty())
            ResolveQueryTarget(asked);
        MeasureSettings measure = m_settings.measure;
        // A 9.5-second probe gives 9500 ms.
        const int32_t budgetMs = static_cast<int32_t>(seconds * 1000);
        // The echo series ends within the budget: its requests go out 20 ms
        // apart and the last one waits its time-out.
        measure.icmp = measure.icmp && module != "query";
        measure.echoCount = 3;
        // The echo time-out is the budget less 100 ms, at least 50 and at most the configured one.
        // With 1000 ms configured, a 9500 ms budget keeps 1000, and a 300 ms budget gives 200.
        measure.echoTimeoutMs = std::clamp(budgetMs - 100, 50, measure.echoTimeoutMs);
        // A 1 ms query time-out leaves almost the whole budget to the echoes; for icmp the query
        // result is ignored below.
        measure.queryTimeoutMs = module == "icmp" ? 1 : budgetMs;
        std::string echoFailure;
        const std::vector<ServerFigures> measured = MeasureServers({asked}, measure, echoFailure);
        figures = measured.front();
        const bool queryOk = module == "icmp" || figures.answered;
        const bool echoOk = !measure.icmp || (figures.echoed && figures.echo.Received > 0);
        // An icmp probe fails when ICMP is off in the settings, since it would then measure
        // nothing.
        success = queryOk && echoOk && (module != "icmp" || measure.icmp);
        if (module == "icmp")
            figures.answered = false;
    } catch (const KordaxError&) {
        success = false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The mark is cleared after both the success and the KordaxError path, so the next probe
        // of this target may start.
        m_probing.erase(target);
    }
    const ExpositionFormat format = FormatAskedFor(request.header("Accept"));
    HttpService::Answer answer;
    answer.contentType = ContentTypeOf(format);
    answer.body =
        MetricsOfProbe(target, figures, success, std::chrono::duration<double>(MonoNow() - start).count(), format);
    return answer;
}

HttpService::Answer Exporter::HomePage() const {
    std::string lists;
    for (const std::string& name : ListNames())
        lists += "<li>" + StringUtils::HtmlEscaped(name) + "</li>";
    HttpService::Answer answer;
    answer.contentType = "text/html; charset=utf-8";
    answer.body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Kordax Rarizu exporter</title></head>"
        "<body><h1>Kordax Rarizu exporter</h1><ul>"
        "<li><a href=\"/metrics\">/metrics</a>: every watched server, measured every " +
        std::to_string(m_settings.intervalMs) +
        " ms</li>"
        "<li>/probe?target=HOST:PORT&amp;module=query|icmp|both: one server measured on request</li>"
        "<li><a href=\"/-/healthy\">/-/healthy</a></li></ul>"
        "<h2>Watched lists</h2><ul>" +
        lists + "</ul></body></html>\n";
    return answer;
}
