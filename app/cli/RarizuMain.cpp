// rarizu: the measurement engines of Kordax Rarizu on the command line.
#include "app/cli/CliSupport.h"
#include "platform/Capabilities.h"
#include "platform/IcmpSocket.h"
#include "platform/KordaxError.h"
#include "platform/Version.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
// The help of every command, for "rarizu --help" (all of them) and
// "rarizu COMMAND --help" (that one).
struct CommandHelp {
    // Matched exactly against the command word, both for "rarizu COMMAND --help" and for "rarizu
    // help COMMAND".
    const char* name;
    // One ready-formatted help block, indented and ending in a newline, printed as it stands.
    const char* text;
};
// The order of this table is the order of the commands in the full help.
const CommandHelp kCommands[] = {
    {"ping",
     "  ping [--count N] [--size BYTES] [--timeout MS] [--json] HOST...\n"
     "      Sends a series of ICMP echo requests to every host (all hosts at once)\n"
     "      and prints min, max and average response time in ms and the loss.\n"
     "      N requests per host from 1 to 65536, BYTES of payload from 0 to\n"
     "      65507, MS from 1 to 3600000 for each request.\n"
     "      --json prints one object per host per line with the keys host, min,\n"
     "      max, avg, count, received, lost, loss_percent, all_lost.\n"
     "      Needs an ICMP socket (see below). A host that does not resolve is\n"
     "      reported on standard error; the others are measured.\n"},
    {"trace",
     "  trace [--max-hops N] [--count N] [--size BYTES] [--timeout MS] [--no-resolve]\n"
     "        [--skip-first] [--cycles N [--interval MS]] [--json] HOST\n"
     "      Traces the route to HOST hop by hop as the trace window does: N echo\n"
     "      requests per time-to-live, from 1 until the host answers or the hop\n"
     "      limit is reached, and prints the window's copied text (route line,\n"
     "      header, one fixed-width row per hop, \"Trace Complete.\"). Names of the\n"
     "      hops are looked up unless --no-resolve; --skip-first leaves the first\n"
     "      hop's name alone. --json prints one object per hop per line with the\n"
     "      keys ttl, min, max, avg, range, loss_percent (null where no value\n"
     "      exists), ip (null when no router answered), name and reached.\n"
     "      --cycles N (1 to 1000000) repeats the trace: cycle 1 is the trace\n"
     "      above, each later cycle measures the hops it found again (up to the\n"
     "      host's hop), a cycle starting at most once every MS ms (at least 100;\n"
     "      default TraceRepeatInterval, 1000 as mtr's), so that no router is\n"
     "      flooded. It prints the route line, and after cycle N \"Cycles: N\",\n"
     "      a header and one line per hop over every request of every cycle: loss\n"
     "      in percent, requests sent, the last, average, best and worst time in\n"
     "      ms (\"*\" where none), jitter (the standard deviation, ms), the hop's\n"
     "      first address (\"+N\" when N others answered as well) and name. With\n"
     "      --json: one object per hop per cycle as it is measured, keys cycle,\n"
     "      hop, ip (the cycle's last responder) and samples (each request's ms,\n"
     "      null when lost); then one per hop with the keys hop, ip, other_ips,\n"
     "      name, sent, lost, loss_percent, last, min, avg, max, jitter, reached.\n"
     "      Defaults: TraceMaxHops, TraceNumberOfPings, TraceNumberOfBytesInPing,\n"
     "      TraceTimeOutPing, TraceResolveNames and TraceDontResolveFirstHop of\n"
     "      KordaxVuraza.cfg, else 30 hops, 4 pings of 32 bytes, 1000 ms, names\n"
     "      looked up. Exit status 0 when the host answered (in any cycle), 1 when\n"
     "      it did not within the hop limit, 2 for a host that does not resolve.\n"
     "      Needs an ICMP socket (see below).\n"},
    {"query",
     "  query [--timeout MS] [--local-port PORT] [--json] HOST:PORT...\n"
     "  query [--timeout MS] [--local-port PORT] [--json] --file FILE --list NAME\n"
     "      Sends the game's query to every server at once and waits up to the\n"
     "      time-out (default 1000 ms) for the answers: one line per server in\n"
     "      argument order. --json keys: address, answered, ms, name, players,\n"
     "      type, dedicated, version. --file and --list query every server of\n"
     "      the named list in a server list file (KordaxServers.cfg). Control\n"
     "      characters in the servers' texts are printed as \\xNN.\n"},
    {"key",
     "  key encode ADDRESS\n"
     "  key decode KEY\n"
     "      Converts between a server address (IP:PORT) and its server key\n"
     "      (NK=...&CK=) and prints the result.\n"},
    {"lists",
     "  lists FILE [--json] [--filter TEXT] [--save-to OUT]\n"
     "      Reads a server list file (KordaxServers.cfg) with the program's own\n"
     "      reader and prints every list and its servers; --json prints one\n"
     "      object per server per line with the keys list, name, ip, port, key,\n"
     "      players, type, version, dedicated, skins, country, rid, is_stat, min,\n"
     "      max, avg, loss. --filter prints only the servers that the window's\n"
     "      filter line (Ctrl+F) would show for TEXT: words found in the game\n"
     "      name, type, country or version (any case), and figure terms such as\n"
     "      players>0, ping<80 (the average, ms), loss=0 (percent) with < <= >\n"
     "      >= =, and free (players below the maximum); a server that never\n"
     "      answered meets no figure term. --save-to writes the lists back, every\n"
     "      server whatever the filter, with the program's own writer.\n"},
    {"update",
     "  update check [--url URL] [--key KEY] [--json]\n"
     "      Asks the update site (UpdateURL of KordaxVuraza.cfg, or URL) whether\n"
     "      a newer version of the program exists, through the proxy of the\n"
     "      settings, and prints the releases newer than this one and the files an\n"
     "      update would fetch. Nothing is downloaded or installed. Every file is\n"
     "      verified before anything of it is read: with a key (UpdatePublicKey,\n"
     "      or KEY), by its minisign signature at its address + \".minisig\", whose\n"
     "      trusted comment must name the file and its release (file:NAME,\n"
     "      release:VERSION) and, for xCurrent.cfg, when it was signed\n"
     "      (timestamp:SECONDS); without a key, only a file fetched over https\n"
     "      counts. A verified xCurrent.cfg older than the installed version, or\n"
     "      than the newest one verified before (kept in the state folder beside\n"
     "      the history files), is refused as a replay. --json prints one object\n"
     "      with the keys name, exe_name, installed, latest, up_to_date, releases\n"
     "      (version, date, info), downloads (file, url, path, verified_by), files\n"
     "      (file, url, verified: \"signature\", \"https\" or false,\n"
     "      trusted_comment, refusal, message), installable, refusal (null, or why\n"
     "      a file was refused: unsigned, bad-key, bad-signature, legacy,\n"
     "      other-key, changed, unbound, other-file, other-release, undated,\n"
     "      replay, future), last_verified_version and last_signature_time (what\n"
     "      is kept of the site; null when nothing). A refused check prints only\n"
     "      installed, up_to_date, files, refusal, message and the kept state.\n"
     "      Exit status 1 when a file was refused or the site cannot be verified.\n"
     "\n"
     "  update verify FILE SIGFILE [--key KEY] [--name NAME] [--release V] [--json]\n"
     "      Checks FILE against its minisign signature SIGFILE exactly as an update\n"
     "      checks a file it fetched: the prehashed form only, and a trusted\n"
     "      comment naming the file (file:NAME, NAME being FILE's own name unless\n"
     "      given) and, with --release, the release V. The file is streamed, so\n"
     "      any size takes little memory. KEY is a public key's base64 line or a\n"
     "      minisign .pub file; the default is UpdatePublicKey of KordaxVuraza.cfg.\n"
     "      --json keys: file, name, verified, key_id, trusted_comment, or refusal\n"
     "      and message. Exit status 0 when it verifies, 1 when it does not.\n"},
    {"history",
     "  history [--minutes N | --all] [--list NAME] [--samples] [--json] [HOST:PORT...]\n"
     "      What the window measured of every server (or of the servers given, or\n"
     "      of list NAME), read from the history files it writes (the History\n"
     "      folder of a portable application directory, else\n"
     "      $XDG_STATE_HOME/kordax-rarizu): per server, the figures of the last N\n"
     "      minutes (default 60) or of everything kept, from the game query's\n"
     "      response times (else the echo series' averages): min, avg, max, loss\n"
     "      and jitter (standard deviation). --json keys: list, server, measured,\n"
     "      answered, min, avg, max (null without an answer), loss_percent,\n"
     "      jitter_ms, first, last (UTC times). --samples prints every sample\n"
     "      instead, as CSV (list, server, then the chart window's columns) or\n"
     "      with --json one object per sample with the keys list, server, time,\n"
     "      time_ms, icmp_loss_percent, icmp_min_ms, icmp_avg_ms, icmp_max_ms,\n"
     "      query_ms, query_lost, players, max_players (null where the sample has\n"
     "      no such part), in the order the file holds them. Each file is read a\n"
     "      frame at a time, so memory stays small for a file of any size. Exit\n"
     "      status 1 when a server or the folder has no history.\n"},
    {"watch",
     "  watch [--interval MS] [--count N] [--json] [--until free|up] HOST:PORT...\n"
     "      Measures the servers round after round as the window refreshes its\n"
     "      checked rows: one ICMP echo to every server and the game's query to\n"
     "      every server, all at once, a round every MS (default 2000, at least\n"
     "      100; after a longer round the next starts at once). Prints a line per\n"
     "      server per round: the round's time (UTC), the address, the query's time,\n"
     "      name and players (\"no answer\" without one) and the echo's time\n"
     "      (\"lost\" without a reply). --json keys: time, host, port, name,\n"
     "      players, max, ms (the query's), min, avg, max_ms, loss_percent (the\n"
     "      echo's), answered (the query); null where a value is unknown. It ends\n"
     "      after N rounds; with --until at the first round where a server\n"
     "      answers the query with fewer players than its maximum (free) or at\n"
     "      all (up); on SIGINT or SIGTERM once the round under way is printed.\n"
     "      The echo has PingNumberOfBytesInPing bytes and waits PingTimeOutPing\n"
     "      ms, the query waits 1000 ms. Without an ICMP socket it says why once\n"
     "      and measures by the query alone. Control characters in the servers'\n"
     "      texts are printed as \\xNN. Exit status with --until: 0 once it is\n"
     "      met, else 1; without: 0 when every server answered the last round's\n"
     "      query, else 1.\n"},
    {"serve",
     "  serve [--listen ADDR:PORT] [--lists FILE] [--list NAME]... [--interval MS]\n"
     "        [--icmp on|off] [--allow-any-target]\n"
     "      An exporter for Prometheus: measures the servers of the lists NAME (every\n"
     "      list when none is named) of the list file FILE (default: the program's\n"
     "      own, KordaxServers.cfg) in rounds, a round every MS (default 2000, at\n"
     "      least 100): the game's query to every server at once and an ICMP echo\n"
     "      series (PingNumberOfPings) to each beside it, unless --icmp off. It\n"
     "      serves over HTTP on ADDR:PORT (default 127.0.0.1:9697; an address of\n"
     "      another interface opens it to other hosts):\n"
     "        /metrics  the last round's figures at once, in the OpenMetrics text\n"
     "                  format, or the Prometheus text format 0.0.4 when the\n"
     "                  scraper does not ask for OpenMetrics: kordax_server_up,\n"
     "                  kordax_query_duration_seconds, kordax_players,\n"
     "                  kordax_max_players, kordax_server_info (name, type,\n"
     "                  version, dedicated), kordax_icmp_rtt_seconds (stat min,\n"
     "                  avg, max), kordax_icmp_loss_ratio, each labelled server\n"
     "                  (HOST:PORT) and list; kordax_exporter_rounds_total and\n"
     "                  kordax_exporter_round_duration_seconds.\n"
     "        /probe?target=HOST:PORT[&module=query|icmp|both]  one server measured\n"
     "                  on request (default both), within the scrape's time-out\n"
     "                  (X-Prometheus-Scrape-Timeout-Seconds, else 5 s):\n"
     "                  kordax_probe_success, kordax_probe_duration_seconds and the\n"
     "                  server's figures. Only servers of the watched lists, unless\n"
     "                  --allow-any-target; one probe of a target at a time.\n"
     "        /         a page naming these and the lists watched; /-/healthy.\n"
     "      SIGHUP reads the list file again; SIGINT or SIGTERM end it. The\n"
     "      servers' texts are escaped as label values, and invalid UTF-8 never\n"
     "      reaches the output. Runs until ended: exit status 0, 1 when it cannot\n"
     "      start (a list file it cannot read, a list it has not, a port in use).\n"},
    {"fetch",
     "  fetch [-o FILE [--key KEY [--release V]]] [--timeout MS] [--proxy-type 0-4]\n"
     "        [--proxy HOST:PORT] [--proxy-user USER] [--proxy-password PASSWORD] URL\n"
     "      One GET through the program's HTTP client (http and https only); the\n"
     "      body goes to standard output, or to FILE, which is replaced only once\n"
     "      the whole body has arrived. With --key (a public key's base64 line or\n"
     "      a minisign .pub file) FILE is verified while it arrives against URL +\n"
     "      \".minisig\", as an update's files are (its trusted comment must name\n"
     "      the file, file:NAME, and with --release the release V), no larger than\n"
     "      MaxUpdateFileMB, and kept only when it verified.\n"
     "      --timeout is the longest wait for data (0: no limit). Proxy\n"
     "      types: 0 none, 1 SOCKS 4, 2 SOCKS 4a, 3 SOCKS 5, 4 HTTP proxy.\n"
     "      Time-out and proxy default to RetrieveTimeout and the proxy settings\n"
     "      of KordaxVuraza.cfg.\n"},
};

// Common notes printed only once, after all the command blocks of the full help; a single
// command's help leaves them out.
const char* const kTail =
    "Options may come before, between or after the operands. \"--\" ends them:\n"
    "every argument after it is an operand, even one that starts with \"-\"\n"
    "('rarizu lists -- --json' reads a file named --json); --NAME=VALUE gives\n"
    "an option any value.\n"
    "\n"
    "Defaults come from KordaxVuraza.cfg in the application directory when it is\n"
    "there (PingNumberOfPings, PingNumberOfBytesInPing, PingTimeOutPing,\n"
    "DefaultPort), else 4 pings of 32 bytes, 1000 ms and an ephemeral local port.\n"
    "KORDAX_APP_DIR names another application directory.\n"
    "\n"
    "ICMP sockets (ping, trace, watch, serve): an ICMP datagram socket where one of the\n"
    "user's groups lies in net.ipv4.ping_group_range (most desktop systems allow\n"
    "every group; 'sudo sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"'\n"
    "does), else a raw socket, which needs cap_net_raw: 'sudo setcap\n"
    "cap_net_raw+p rarizu' lets rarizu raise it just to open the socket; every\n"
    "capability is dropped before anything is sent or read.\n"
    "\n";

// Closes both the full help and each command's help.
const char* const kExitStatus =
    "Exit status: 0 when every target answered, 1 when some did not or an error\n"
    "stopped the command, 2 for a wrong command line.\n";

// Builds the full help: the usage lines, every command's block followed by a blank line, then
// kTail and kExitStatus.
std::string FullHelp() {
    std::string help =
        "Usage: rarizu COMMAND [OPTIONS] TARGET...\n"
        "       rarizu COMMAND --help\n"
        "       rarizu --version\n"
        "\n"
        "Commands:\n";
    // Each block gets an extra "\n", which leaves a blank line between commands.
    for (const CommandHelp& command : kCommands)
        help += std::string(command.text) + "\n";
    return help + kTail + kExitStatus;
}

// The help of one command, or empty for a command there is none of.
std::string CommandHelpText(const std::string& name) {
    // Collects the block of each entry whose name matches. An unknown name leaves the text empty,
    // which main uses to tell that no command help exists.
    std::string text;
    for (const CommandHelp& command : kCommands)
        if (name == command.name)
            text += std::string(command.text) + "\n";
    // An empty result stays empty instead of getting the "Usage:" prefix, so callers can test it
    // with empty().
    return text.empty() ? text : "Usage:\n" + text + kExitStatus;
}

// "--help" or "-h" among the options: after "--" they are operands.
bool AsksForHelp(const std::vector<std::string>& args) {
    // Scans the arguments in order until "--". For example, "lists --help" asks for help, while
    // "lists -- --help" does not and reads a file named --help.
    for (const std::string& arg : args) {
        // Everything after "--" is an operand, so help after it is not a request.
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    // Neither flag appeared before "--" or the end, so the command runs normally.
    return false;
}
}  // namespace

// Settles the process's privileges before anything else, then dispatches on the first argument.
// Usage errors exit with 2, other KordaxErrors with 1, and otherwise the command's own status is
// returned.
int main(int argc, char** argv) {
    // Skips argv[0], so args holds only what the user typed after the program name.
    std::vector<std::string> args(argv + 1, argv + argc);
    // ping, trace and watch open their ICMP socket now (serve one for its
    // rounds and a few for probes beside them); every capability goes before
    // any argument is read. A refused socket is reported by the engine.
    if (!args.empty() && (args.front() == "ping" || args.front() == "trace" || args.front() == "watch"))
        PrepareIcmpSockets(1);
    else if (!args.empty() && args.front() == "serve")
        PrepareIcmpSockets(4);
    else
        DropAllCapabilities();
    // With no arguments at all the full help goes to standard error and the status is 2, the same
    // as for any wrong command line.
    if (args.empty()) {
        std::fputs(FullHelp().c_str(), stderr);
        // 2 marks a wrong command line, as kExitStatus states.
        return 2;
    }
    // The command word is copied before erase, since a reference to args.front() would not survive
    // removing that element.
    const std::string command = args.front();
    // From here on args holds only what follows the command word, which is what each Run function
    // receives.
    args.erase(args.begin());
    try {
        // The three spellings all give help on standard output with status 0, unlike the bare
        // invocation above.
        if (command == "--help" || command == "-h" || command == "help") {
            // "help COMMAND" is that command's help.
            const std::string one = args.empty() ? std::string() : CommandHelpText(args.front());
            std::fputs(one.empty() ? FullHelp().c_str() : one.c_str(), stdout);
            // Asking for help is not a failure, so the status is 0 whichever help was printed.
            return 0;
        }
        if (command == "--version") {
            // --version is only recognised as the command word itself, not after a command.
            std::printf("rarizu (Kordax Rarizu) %s\n", CompiledFileVersion().c_str());
            return 0;
        }
        // Help is printed only for a known command. For example, "rarizu foo --help" finds no
        // text, falls through the dispatch below and ends as an unknown command with status 2.
        if (const std::string help = CommandHelpText(command); !help.empty() && AsksForHelp(args)) {
            // The command itself is not run when its help was asked for.
            std::fputs(help.c_str(), stdout);
            return 0;
        }
        // Each command returns its own exit status, which main returns unchanged.
        if (command == "ping")
            return RunPing(args);
        if (command == "query")
            return RunQuery(args);
        if (command == "key")
            return RunKey(args);
        if (command == "lists")
            return RunLists(args);
        if (command == "update")
            return RunUpdate(args);
        if (command == "fetch")
            return RunFetch(args);
        if (command == "trace")
            return RunTrace(args);
        if (command == "history")
            return RunHistory(args);
        if (command == "watch")
            return RunWatch(args);
        if (command == "serve")
            return RunServe(args);
        // Any other word, including an option such as "-x" in command position, is a usage error.
        throw UsageError("unknown command '" + command + "'");
    } catch (const UsageError& e) {
        // The message can contain text typed by the user, so it is passed through PlainText before
        // it reaches the terminal.
        std::fprintf(stderr, "rarizu: %s\nTry 'rarizu --help'.\n", PlainText(e.what()).c_str());
        // 2 is the status for a wrong command line.
        return 2;
    } catch (const KordaxError& e) {
        // Errors of the commands themselves print only their message, passed through TerminalText,
        // with no pointer to the help.
        std::fprintf(stderr, "%s\n", TerminalText(e.Message()).c_str());
        // 1 marks an error that stopped the command, the same status a command uses when a target
        // did not answer.
        return 1;
    }
}
