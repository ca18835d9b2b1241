// rarizu serve: the servers of the program's lists measured in rounds and
// served to Prometheus until SIGINT or SIGTERM; SIGHUP reads the lists again.
#include "app/cli/CliSupport.h"
#include "exporter/Exporter.h"
#include "icmp/ICMPPingRaw.h"
#include "platform/IcmpSocket.h"
#include "platform/KordaxError.h"
#include "serverlists/ServerLists.h"
#include "util/IntParse.h"

#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {
constexpr const char* kDefaultListen = "127.0.0.1:9697";

// "ADDR:PORT" with a dotted IPv4 address.
void ReadListen(const std::string& text, std::string& address, uint16_t& port) {
    const size_t colon = text.rfind(':');
    int32_t number = -1;
    if (colon == std::string::npos || colon == 0 || !TryStrToInt(text.substr(colon + 1), number) || number < 0 ||
        number > 65535 || text.substr(colon + 1).find_first_not_of("0123456789") != std::string::npos)
        throw UsageError("--listen wants ADDR:PORT (an IPv4 address and a port), not '" + text + "'");
    address = text.substr(0, colon);
    port = static_cast<uint16_t>(number);
}
}  // namespace

int RunServe(const std::vector<std::string>& args) {
    ArgScanner scan(args);
    Exporter::Settings settings;
    std::string listen = kDefaultListen;
    scan.TextOption("--listen", listen);
    settings.listFile = ServerLists::FilePath();
    scan.TextOption("--lists", settings.listFile);
    settings.lists = scan.TextOptions("--list");
    // The round interval is in milliseconds, from 100 up to 86,400,000, which is one day.
    scan.IntOption("--interval", settings.intervalMs, 100, 86'400'000);
    std::string icmp = "on";
    if (scan.TextOption("--icmp", icmp) && icmp != "on" && icmp != "off")
        throw UsageError("--icmp wants on or off, not '" + icmp + "'");
    settings.allowAnyTarget = scan.Flag("--allow-any-target");
    if (!scan.Operands().empty())
        throw UsageError("serve takes no operands: its servers are those of the lists");
    std::string address;
    uint16_t port = 0;
    ReadListen(listen, address, port);

    const CliDefaults defaults = LoadCliDefaults();
    settings.measure.localPort = defaults.localPort;
    settings.measure.echoCount = defaults.ping.Count;
    settings.measure.echoPayloadBytes = defaults.ping.PayloadBytes;
    settings.measure.echoTimeoutMs = defaults.ping.TimeOutMs;
    settings.measure.icmp = icmp == "on";
    if (settings.measure.icmp) {
        // A nonzero result is the reason the ICMP socket was refused. Serving then goes on with
        // echo measuring off instead of failing.
        if (const int refused = ProbeIcmpSocket()) {
            std::fprintf(stderr, "%s\nThe servers are measured by the game query alone.\n",
                         TerminalText(IcmpSocketErrorMessage(refused)).c_str());
            settings.measure.icmp = false;
        }
    }

    // Blocked before any thread starts, so they come to the wait below.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, s);
    // Threads created later inherit this mask, so these signals stay pending for sigwait.
    // Otherwise they would take their default action, which for all three ends the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The same tell is handed to the exporter and used by the loop below. The lock keeps each
    // message a whole line when both write at once.
    std::mutex told;
    auto tell = [&told](const std::string& text) {
        std::lock_guard<std::mutex> lock(told);
        std::fprintf(stderr, "%s\n", TerminalText(text).c_str());
    };
    Exporter exporter(settings, tell);
    HttpService service(address, port, [&exporter](const HttpService::Request& r) { return exporter.Handle(r); });
    std::fprintf(stderr, "Serving the figures of %zu servers on http://%s:%u/metrics\n", exporter.ServerCount(),
                 address.c_str(), unsigned(service.Port()));
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0)
            continue;
        // SIGINT or SIGTERM ends the loop. On return the service, declared after the exporter, is
        // destroyed first, so it goes before the exporter its handler refers to.
        if (signal != SIGHUP)
            break;
        try {
            exporter.Reload();
            tell("Read the server lists again: " + std::to_string(exporter.ServerCount()) + " servers");
        } catch (const KordaxError& e) {
            tell(e.Message() + " (the servers watched stay as they were)");
        }
    }
    return 0;
}
