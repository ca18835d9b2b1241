// vexasim: plays any number of game servers on loopback for tests, benchmarks
// and demos. Each port answers the exact 24-byte query, and nothing else, with
// a 264-byte answer; options make it slow, lossy or wrong on purpose, and
// SIGHUP gives the servers of its servers files their lines' settings anew.
#include "platform/Clock.h"
#include "platform/Net.h"
#include "platform/UdpSocket.h"
#include "query/VexaAnswer.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <queue>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Printed to standard output by --help and to standard error after every Fail message.
const char* const kUsage =
    "Usage: vexasim [OPTIONS]\n"
    "  --port N              a port to serve (repeatable); 0 takes a free one\n"
    "                        and prints \"port N\" for it\n"
    "  --ports A-B           a range of ports, one socket each (repeatable)\n"
    "  --bind ADDRESS        a loopback address to serve on (default 127.0.0.1)\n"
    "  --name TEXT           game name, %p stands for the port (default \"Sim %p\")\n"
    "  --players N --max N   players and maximum (default 4 and 16)\n"
    "  --type N              game type code (default 1)\n"
    "  --dedicated 0|1       dedicated flag (default 1)\n"
    "  --version A.B.C       version parts (default 1.2.3)\n"
    "  --delay MS            answer this long after the query (default 0)\n"
    "  --drop-every N        leave every N-th query unanswered (default 0: none)\n"
    "  --answer-size N       cut or pad answers to N bytes (default 264)\n"
    "  --reply-port N        answer from this port instead (0: a free one,\n"
    "                        printed as \"reply-port N\")\n"
    "  --servers FILE        more servers, one a line, each on a port the system\n"
    "                        picks and with settings of its own: ADDRESS NAME\n"
    "                        PLAYERS/MAX TYPE DEDICATED A.B.C DELAY-MS DROP-EVERY\n"
    "                        and optionally up or down (default up; a server\n"
    "                        that is down answers nothing), separated by tabs\n"
    "                        (# starts a comment line); each is printed as\n"
    "                        \"server ADDRESS:PORT\", in file order (repeatable)\n"
    "  --lifetime SECONDS    stop after this long (default 60; 0: never)\n"
    "  --verbose             print a line per query received\n"
    "Prints \"ready\" once every port is bound; stops on SIGTERM or SIGINT.\n"
    "With --servers, SIGHUP has it read the files again and give each of their\n"
    "servers the settings of its line, all at once, then print \"reloaded\": the\n"
    "files must hold as many servers as before, in the same order and at the same\n"
    "addresses, and every server keeps its port. Answers still waiting for their\n"
    "delay go out as the server is now, or not at all when it is down. Files that\n"
    "do not fit change nothing: it prints \"reload failed\" and the reason on\n"
    "standard error. Without --servers, SIGHUP ends it.\n";

// Set by OnSignal on SIGTERM or SIGINT and tested by the main loop before each pass.
volatile std::sig_atomic_t g_stop = 0;
// Set only by the SIGHUP handler, which is installed only when servers files were given. The main
// loop clears it before calling Reload, so a SIGHUP that arrives during a reload causes one more
// reload on the next pass.
volatile std::sig_atomic_t g_reload = 0;

// Only raises the flag; the main loop does the stopping, so the handler calls nothing.
void OnSignal(int) {
    g_stop = 1;
}

void OnReloadSignal(int) {
    g_reload = 1;
}

// One served port: what it answers, and how late or how often not at all.
struct SimulatedServer {
    // Network byte order: IsLoopback applies ntohl to it.
    uint32_t address = 0;
    // Zero for every file server and for --port 0 until main learns the bound port from the
    // socket.
    uint16_t port = 0;
    // A pattern: AnswerOf replaces each %p with the port.
    std::string name;
    VexaServerState state;
    uint32_t delayMs = 0;
    // Zero never drops. Otherwise each query whose count is a multiple of this value goes
    // unanswered.
    uint64_t dropEvery = 0;
    bool down = false;  // answers nothing
    // Selects a per-server query counter and the "server" output line, and marks the servers that
    // Reload replaces.
    bool fromFile = false;
};

struct Options {
    std::vector<uint16_t> ports;
    std::vector<std::string> serverFiles;
    // Filled by Parse after ParseOptions, from every file in serverFiles.
    std::vector<SimulatedServer> fileServers;
    uint32_t bindAddress = 0;
    std::string name = "Sim %p";
    VexaServerState state;
    uint32_t delayMs = 0;
    uint64_t dropEvery = 0;
    // Applies to every server, file servers included.
    size_t answerSize = kVexaAnswerSize;
    // Negative means there is no separate reply socket, so each server answers from its own
    // socket.
    int replyPort = -1;
    // Zero runs until a signal.
    uint32_t lifetimeS = 60;
    bool verbose = false;
};

// Exits with status 2 for every bad option, after the usage text.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "vexasim: %s\n%s", message.c_str(), kUsage);
    std::exit(2);
}

// An option or a servers file line that cannot be used; the message says which.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// strtoul leaves end at the start of an empty text, so emptiness needs its own test. It also
// negates a leading '-', so "-0" would pass without the first-character check. Overflow yields
// ULONG_MAX, which the comparison with max rejects. Examples: "12x" stops at 'x' and fails; with
// max 255, "300" fails.
unsigned long Number(const std::string& what, const std::string& text, unsigned long max) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || text[0] == '-' || value > max)
        throw BadInput(what + " wants a number from 0 to " + std::to_string(max) + ", not '" + text + "'");
    return value;
}

// The bound of 255 keeps the cast from truncating.
uint8_t Byte(const std::string& what, const std::string& text) {
    return static_cast<uint8_t>(Number(what, text, 255));
}

// The trailing %c makes sscanf return 4 when anything follows the third number, so "1.2.3x" fails,
// and "1.2" returns 2. state changes only on success.
bool ParseVersion(const std::string& text, VexaServerState& state) {
    unsigned a = 0, b = 0, c = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u%c", &a, &b, &c, &tail) != 3 || a > 255 || b > 255 || c > 255)
        return false;
    state.version[0] = static_cast<uint8_t>(a);
    state.version[1] = static_cast<uint8_t>(b);
    state.version[2] = static_cast<uint8_t>(c);
    return true;
}

bool IsLoopback(uint32_t address) {
    return ntohl(address) >> 24 == 127;
}

// The --servers file: one server a line, its fields separated by tabs.
std::vector<SimulatedServer> ReadServers(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw BadInput("cannot read the servers file " + path);
    std::vector<SimulatedServer> servers;
    std::string line;
    // Counts blank and comment lines too, so the line numbers in messages match the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // Drops the carriage return of CRLF files, which would otherwise end up in the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        // Two adjacent tabs give an empty field. A single trailing tab adds none, because getline
        // fails at the end of the stream.
        for (std::string field; std::getline(fields, field, '\t');)
            f.push_back(field);
        const std::string where = path + " line " + std::to_string(number);
        // The error names the count it found; a line with the wrong count stops the whole read.
        if (f.size() != 8 && f.size() != 9)
            throw BadInput(where + ": wants 8 fields separated by tabs (a 9th, up or down, may follow), not " +
                           std::to_string(f.size()));
        SimulatedServer server;
        server.fromFile = true;
        if (!ParseIPv4(f[0], server.address) || !IsLoopback(server.address))
            throw BadInput(where + ": the address must be in 127.0.0.0/8");
        server.name = f[1];
        // "4/16" gives players "4" and max "16"; each part must then fit a byte.
        const size_t slash = f[2].find('/');
        if (slash == std::string::npos)
            throw BadInput(where + ": players are written PLAYERS/MAX");
        server.state.players = Byte(where + " players", f[2].substr(0, slash));
        server.state.maxPlayers = Byte(where + " max", f[2].substr(slash + 1));
        server.state.gameType = Byte(where + " type", f[3]);
        server.state.dedicated = Number(where + " dedicated", f[4], 1) != 0;
        if (!ParseVersion(f[5], server.state))
            throw BadInput(where + ": the version is A.B.C, each 0 to 255");
        // The caps match the command line's --delay and --drop-every.
        server.delayMs = static_cast<uint32_t>(Number(where + " delay", f[6], 600000));
        server.dropEvery = Number(where + " drop-every", f[7], 1000000);
        if (f.size() == 9) {
            if (f[8] != "up" && f[8] != "down")
                throw BadInput(where + ": the last field is up or down, not '" + f[8] + "'");
            // The port is never set here: it stays 0, so main binds each file server to a port the
            // system picks.
            server.down = f[8] == "down";
        }
        servers.push_back(server);
    }
    return servers;
}

// Every server of the servers files, in the order the files were given.
std::vector<SimulatedServer> ReadServerFiles(const std::vector<std::string>& paths) {
    // The first file that fails throws, and no server from any file is returned. Reload matches
    // servers by their position in this order.
    std::vector<SimulatedServer> servers;
    for (const std::string& path : paths) {
        const std::vector<SimulatedServer> more = ReadServers(path);
        servers.insert(servers.end(), more.begin(), more.end());
    }
    return servers;
}

// These defaults are the ones the usage text promises.
Options ParseOptions(int argc, char** argv) {
    Options o;
    o.state.players = 4;
    o.state.maxPlayers = 16;
    o.state.gameType = 1;
    o.state.dedicated = true;
    o.state.version[0] = 1;
    o.state.version[1] = 2;
    o.state.version[2] = 3;
    ParseIPv4("127.0.0.1", o.bindAddress);
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (opt == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        // Every option other than the two above takes the next argument, so a trailing valueless
        // option ends here.
        if (i + 1 >= argc)
            Fail("unknown option or missing value: " + opt);
        const std::string v = argv[++i];
        if (opt == "--port") {
            // Port 0 is allowed here and later means a free port.
            o.ports.push_back(static_cast<uint16_t>(Number(opt, v, 65535)));
        } else if (opt == "--ports") {
            const size_t dash = v.find('-');
            if (dash == std::string::npos)
                Fail("--ports wants A-B");
            // Number throws BadInput, which Parse turns into Fail.
            const auto first = Number(opt, v.substr(0, dash), 65535), last = Number(opt, v.substr(dash + 1), 65535);
            // A first port of 0 is refused, so a range never asks for a free port. "7000-7002"
            // adds 7000, 7001 and 7002. p is unsigned long, so a last port of 65535 does not wrap.
            if (first == 0 || first > last)
                Fail("--ports wants A-B with 0 < A <= B");
            for (auto p = first; p <= last; ++p)
                o.ports.push_back(static_cast<uint16_t>(p));
        } else if (opt == "--bind") {
            // A test peer: it never listens beyond this machine.
            if (!ParseIPv4(v, o.bindAddress) || !IsLoopback(o.bindAddress))
                Fail("--bind wants an address in 127.0.0.0/8");
        } else if (opt == "--name") {
            o.name = v;
        } else if (opt == "--players") {
            o.state.players = static_cast<uint8_t>(Number(opt, v, 255));
        } else if (opt == "--max") {
            o.state.maxPlayers = static_cast<uint8_t>(Number(opt, v, 255));
        } else if (opt == "--type") {
            o.state.gameType = static_cast<uint8_t>(Number(opt, v, 255));
        } else if (opt == "--dedicated") {
            o.state.dedicated = Number(opt, v, 1) != 0;
        } else if (opt == "--version") {
            if (!ParseVersion(v, o.state))
                Fail("--version wants A.B.C, each 0 to 255");
        } else if (opt == "--servers") {
            o.serverFiles.push_back(v);
        } else if (opt == "--delay") {
            o.delayMs = static_cast<uint32_t>(Number(opt, v, 600000));
        } else if (opt == "--drop-every") {
            o.dropEvery = Number(opt, v, 1000000);
        } else if (opt == "--answer-size") {
            o.answerSize = Number(opt, v, 8192);
        } else if (opt == "--reply-port") {
            o.replyPort = static_cast<int>(Number(opt, v, 65535));
        } else if (opt == "--lifetime") {
            o.lifetimeS = static_cast<uint32_t>(Number(opt, v, 86400));
        } else {
            Fail("unknown option " + opt);
        }
    }
    // Only checks that sources were given; a servers file with no server lines still passes.
    if (o.ports.empty() && o.serverFiles.empty())
        Fail("no --port, --ports or --servers given");
    return o;
}

// Routes BadInput from both the options and the servers files through Fail, so every input error
// exits with status 2. Fail never returns, so the catch needs no return.
Options Parse(int argc, char** argv) {
    try {
        Options o = ParseOptions(argc, argv);
        o.fileServers = ReadServerFiles(o.serverFiles);
        return o;
    } catch (const BadInput& e) {
        Fail(e.what());
    }
}

std::string NameFor(const std::string& pattern, uint16_t port) {
    std::string name = pattern;
    // Each replacement restarts the search, and the inserted digits cannot form "%p", so the loop
    // ends. "Sim %p" on port 27960 becomes "Sim 27960".
    for (size_t at; (at = name.find("%p")) != std::string::npos;)
        name.replace(at, 2, std::to_string(port));
    return name;
}

// The servers of the command line's ports, then those of the servers file.
std::vector<SimulatedServer> ServersOf(const Options& o) {
    // This order is the index order of sockets, answers and query counters in main. Reload relies
    // on the file servers starting at o.ports.size().
    std::vector<SimulatedServer> servers;
    for (const uint16_t port : o.ports) {
        SimulatedServer server;
        server.address = o.bindAddress;
        server.port = port;
        server.name = o.name;
        server.state = o.state;
        server.delayMs = o.delayMs;
        server.dropEvery = o.dropEvery;
        servers.push_back(server);
    }
    servers.insert(servers.end(), o.fileServers.begin(), o.fileServers.end());
    return servers;
}

// What a server sends: its answer, named for its port, cut or padded to size.
std::vector<uint8_t> AnswerOf(const SimulatedServer& server, size_t size) {
    // Built once at startup and again on reload, not for each query. The name needs the real port,
    // so main calls this only after binding.
    VexaServerState state = server.state;
    state.name = NameFor(server.name, server.port);
    std::vector<uint8_t> answer = EncodeVexaAnswer(state, server.port);
    // Cuts the encoded answer to size or pads it with zero bytes; --answer-size 100 keeps the
    // first 100 bytes.
    answer.resize(size, 0);
    return answer;
}

// Reads the servers files again and gives each of their servers the settings
// of its line, all or none: files that no longer fit change nothing.
bool Reload(const Options& o, std::vector<SimulatedServer>& servers, std::vector<std::vector<uint8_t>>& answers) {
    // For example, with two --port options the file servers occupy indices 2 onward.
    const size_t first = o.ports.size();  // the files' servers follow the command line's
    std::vector<SimulatedServer> fresh;
    try {
        fresh = ReadServerFiles(o.serverFiles);
    } catch (const BadInput& e) {
        std::fprintf(stderr, "vexasim: %s\n", e.what());
        return false;
    }
    // Every check runs before any assignment, so a failing file leaves servers and answers
    // unchanged.
    if (fresh.size() != servers.size() - first) {
        std::fprintf(stderr, "vexasim: the servers files must hold %zu servers, as at the start, not %zu\n",
                     servers.size() - first, fresh.size());
        return false;
    }
    for (size_t k = 0; k < fresh.size(); ++k)
        if (fresh[k].address != servers[first + k].address) {
            std::fprintf(stderr, "vexasim: server %zu of the servers files moved from %s to %s\n", k + 1,
                         IPv4ToText(servers[first + k].address).c_str(), IPv4ToText(fresh[k].address).c_str());
            return false;
        }
    for (size_t k = 0; k < fresh.size(); ++k) {
        // The fresh line has port 0; the bound port is kept because its socket stays open.
        fresh[k].port = servers[first + k].port;
        servers[first + k] = fresh[k];
        // Answers already queued go out with this new content, because the send loop reads answers
        // at send time.
        answers[first + k] = AnswerOf(fresh[k], o.answerSize);
    }
    return true;
}

// server indexes servers, sockets and answers; address and port belong to whoever sent the query.
struct PendingAnswer {
    MonoTime due;
    size_t server;
    uint32_t address;
    uint16_t port;
    // Used with std::greater, so the priority queue keeps the earliest due answer on top.
    bool operator>(const PendingAnswer& other) const { return due > other.due; }
};
}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    std::vector<SimulatedServer> servers = ServersOf(o);

    struct sigaction sa {};
    sa.sa_handler = OnSignal;  // no SA_RESTART: the wait returns at once
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Without servers files there is nothing to read again: SIGHUP ends it as it ends any program.
    if (!o.serverFiles.empty()) {
        sa.sa_handler = OnReloadSignal;
        // Reuses sa with only the handler changed, so SIGHUP gets the same flags.
        sigaction(SIGHUP, &sa, nullptr);
    }

    // One socket per server, plus 32 spare descriptors.
    if (!EnsureOpenFileLimit(servers.size() + 32)) {
        std::fprintf(stderr, "vexasim: the open-file limit is too low for %zu ports\n", servers.size());
        return 1;
    }
    std::vector<UdpSocket> sockets(servers.size());
    std::vector<std::vector<uint8_t>> answers(servers.size());
    // The command line's ports count their queries together, each file server its own.
    std::vector<uint64_t> queries(servers.size(), 0);
    uint64_t sharedQueries = 0;
    ReadinessSet readiness;
    for (size_t i = 0; i < servers.size(); ++i) {
        SimulatedServer& server = servers[i];
        int error = sockets[i].Open();
        if (!error)
            error = sockets[i].Bind(server.address, server.port);
        if (!error)
            error = readiness.Add(sockets[i], i);
        if (error) {
            std::fprintf(stderr, "vexasim: cannot serve %s:%u: %s\n", IPv4ToText(server.address).c_str(), server.port,
                         std::strerror(error));
            return 1;
        }
        // File servers always bind a system-chosen port, so they are always printed. Command-line
        // servers are printed only when asked for port 0.
        if (server.fromFile) {
            server.port = sockets[i].LocalPort();
            std::printf("server %s:%u\n", IPv4ToText(server.address).c_str(), server.port);
        } else if (server.port == 0) {
            server.port = sockets[i].LocalPort();
            std::printf("port %u\n", server.port);
        }
        answers[i] = AnswerOf(server, o.answerSize);
    }
    UdpSocket replySocket;
    // The reply socket is bound to the --bind address, like the command-line servers.
    if (o.replyPort >= 0) {
        int error = replySocket.Open();
        if (!error)
            error = replySocket.Bind(o.bindAddress, static_cast<uint16_t>(o.replyPort));
        if (error) {
            std::fprintf(stderr, "vexasim: cannot bind the reply port %d: %s\n", o.replyPort, std::strerror(error));
            return 1;
        }
        if (o.replyPort == 0)
            std::printf("reply-port %u\n", replySocket.LocalPort());
    }
    std::printf("ready\n");
    // Flushing lets a reader on a pipe see the ports and "ready" before any query.
    std::fflush(stdout);

    const std::vector<uint8_t>& query = VexaQueryDatagram();
    const bool forever = o.lifetimeS == 0;
    const MonoTime end = MonoNow() + std::chrono::seconds(o.lifetimeS);
    // Servers answer after delays of their own: the earliest answer is always due first.
    std::priority_queue<PendingAnswer, std::vector<PendingAnswer>, std::greater<>> pending;
    std::vector<uint64_t> ready;
    uint8_t buffer[kVexaAnswerSize];
    for (MonoTime now = MonoNow(); !g_stop && (forever || now < end); now = MonoNow()) {
        // Handled at the top of the pass, so every datagram read afterwards meets the new
        // settings.
        if (g_reload) {
            g_reload = 0;
            std::printf("%s\n", Reload(o, servers, answers) ? "reloaded" : "reload failed");
            std::fflush(stdout);
        }
        // The wait is capped at 100 ms, so stop, reload and lifetime are checked at least that
        // often. Rounding up keeps the loop from waking just before an answer is due: one due in
        // 2.3 ms gives a 3 ms wait.
        int waitMs = 100;
        if (!pending.empty())
            waitMs = pending.top().due <= now
                         ? 0
                         : int(std::chrono::ceil<std::chrono::milliseconds>(pending.top().due - now).count());
        readiness.Wait(std::min(waitMs, 100), ready);
        // Refreshed after the wait, so each delay counts from the moment its query is read.
        now = MonoNow();
        for (const uint64_t index : ready) {
            const SimulatedServer& server = servers[index];
            uint32_t from = 0;
            uint16_t fromPort = 0;
            // Drains the socket until ReceiveFrom returns a negative value, so one readiness
            // report handles a burst.
            for (long size; (size = sockets[index].ReceiveFrom(buffer, sizeof buffer, from, fromPort)) >= 0;) {
                // Only a datagram equal in size and every byte to the query counts; anything else
                // is not counted and gets no answer.
                if (size_t(size) != query.size() || std::memcmp(buffer, query.data(), query.size()) != 0) {
                    if (o.verbose)
                        std::printf("ignored %ld bytes on %u from %s:%u\n", size, server.port, IPv4ToText(from).c_str(),
                                    fromPort);
                    continue;
                }
                // The command line's servers share one count: with --drop-every 3 over two ports,
                // the third query drops whichever port it reached.
                uint64_t& count = server.fromFile ? queries[index] : sharedQueries;
                ++count;
                // The count includes queries to a down server, so taking a server down does not
                // shift which later queries drop.
                const bool drop = server.dropEvery && count % server.dropEvery == 0;
                if (o.verbose)
                    std::printf("query %llu on %u from %s:%u%s\n", static_cast<unsigned long long>(count), server.port,
                                IPv4ToText(from).c_str(), fromPort,
                                server.down ? " down"
                                : drop      ? " dropped"
                                            : "");
                if (!drop && !server.down)
                    pending.push({now + std::chrono::milliseconds(server.delayMs), index, from, fromPort});
            }
        }
        // Answers leave in due order, since the queue's top is the earliest.
        while (!pending.empty() && pending.top().due <= now) {
            const PendingAnswer p = pending.top();
            pending.pop();
            // Checked again here because a reload may have taken the server down after its answer
            // was queued.
            if (servers[p.server].down)
                continue;
            UdpSocket& out = replySocket.IsOpen() ? replySocket : sockets[p.server];
            out.SendTo(answers[p.server].data(), answers[p.server].size(), p.address, p.port);
        }
        if (o.verbose)
            std::fflush(stdout);
    }
    return 0;
}
