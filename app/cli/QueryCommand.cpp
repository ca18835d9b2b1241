// rarizu query: the game's UDP query to many servers at once.
#include "app/cli/CliSupport.h"
#include "platform/Clock.h"
#include "platform/KordaxError.h"
#include "platform/Net.h"
#include "query/VexaProtocol.h"
#include "serverlists/GameInfoText.h"
#include "util/IntParse.h"
#include "util/OwnerQueue.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
constexpr int32_t kDefaultTimeoutMs = 1000;
constexpr uint64_t kTicksPerMs = kCounterFrequency / 1000;
// Answers are applied between bursts of sends, so the receiver never waits
// long for the owner while thousands of queries go out.
constexpr size_t kSendsPerBurst = 64;
// The kernel charges about 1.3 KB of receive buffer for each queued answer on
// loopback; the estimate leaves a margin.
constexpr int kBufferBytesPerAnswer = 1536;
// Answers the receiver may hold in one hand-over while the buffer fills again.
constexpr size_t kAnswersInHandOver = 64;
// A query keeps its place in the window at most this long: a server that has
// not answered by then must not hold up the others.
constexpr uint64_t kSlotHoldMs = 100;

struct Target {
    std::string address;  // as given
    std::string host;
    std::string ip;  // dotted, as answers are matched
    int32_t port = 0;
    bool sent = false;
    bool inWindow = false;
    uint64_t sentAt = 0;
    bool answered = false;
    int64_t ms = 0;
    VexaAnswer answer;
};

Target ParseTarget(const std::string& text) {
    Target t;
    t.address = text;
    const size_t colon = text.rfind(':');
    int32_t port = 0;
    if (colon == std::string::npos || colon == 0 || !TryStrToInt(text.substr(colon + 1), port) || port < 1 ||
        port > 65535 || text.substr(colon + 1).find_first_not_of("0123456789") != std::string::npos)
        throw UsageError("'" + text + "' is not HOST:PORT (a port from 1 to 65535)");
    t.port = port;
    t.host = text.substr(0, colon);
    return t;
}

// How many queries may wait for their answers at once without risking drops.
size_t WindowFor(int receiveBufferBytes, size_t targets) {
    const size_t fit = static_cast<size_t>(std::max(receiveBufferBytes, 0) / kBufferBytesPerAnswer);
    return std::min(targets, std::max<size_t>(fit > kAnswersInHandOver ? fit - kAnswersInHandOver : 0, 16));
}

std::string Key(const std::string& ip, uint32_t port) {
    return ip + ":" + std::to_string(port);
}

// The servers' texts come from the network: escaped, as JSON escapes them.
void PrintText(const Target& t) {
    const std::string address = PlainText(t.address);
    if (!t.answered) {
        std::printf("%s: no answer\n", address.c_str());
        return;
    }
    std::printf("%s: %lld ms, name \"%s\", players %s, type %s, dedicated %s, version %s\n", address.c_str(),
                static_cast<long long>(t.ms), PlainText(GameInfoText::CleanGameName(t.answer.gameName)).c_str(),
                PlainText(t.answer.players).c_str(), GameInfoText::GameTypeName(t.answer.gameType).c_str(),
                GameInfoText::DedicatedText(t.answer.dedicated).c_str(), PlainText(t.answer.version).c_str());
}

// Unanswered targets show what their cells show while waiting: nothing.
void PrintJson(const Target& t) {
    const bool a = t.answered;
    std::printf("{\"address\":%s,\"answered\":%s,\"ms\":%s,\"name\":%s,\"players\":%s,\"type\":%s,\"dedicated\":%s,"
                "\"version\":%s}\n",
                JsonString(t.address).c_str(), a ? "true" : "false", a ? std::to_string(t.ms).c_str() : "null",
                JsonString(a ? GameInfoText::CleanGameName(t.answer.gameName) : "").c_str(),
                JsonString(a ? t.answer.players : "").c_str(),
                JsonString(a ? GameInfoText::GameTypeName(t.answer.gameType) : "").c_str(),
                JsonString(a ? GameInfoText::DedicatedText(t.answer.dedicated) : "").c_str(),
                JsonString(a ? t.answer.version : "").c_str());
}
}  // namespace

int RunQuery(const std::vector<std::string>& args) {
    ArgScanner scan(args);
    int32_t timeoutMs = kDefaultTimeoutMs;
    int32_t localPort = 0;
    scan.IntOption("--timeout", timeoutMs, 1, 600000);
    const bool portGiven = scan.IntOption("--local-port", localPort, 0, 65535);
    const bool json = scan.Flag("--json");
    std::string file, listName;
    const bool fromFile = scan.TextOption("--file", file);
    if (scan.TextOption("--list", listName) != fromFile)
        throw UsageError("--file and --list go together");
    std::vector<std::string> operands = scan.Operands();
    if (fromFile) {
        if (!operands.empty())
            throw UsageError("query takes either HOST:PORT targets or --file and --list");
        operands = ServerAddressesOfList(file, listName);
    } else if (operands.empty()) {
        throw UsageError("query needs at least one HOST:PORT");
    }
    if (!portGiven)
        localPort = LoadCliDefaults().localPort;

    std::vector<Target> targets;
    targets.reserve(operands.size());
    for (const auto& text : operands)
        targets.push_back(ParseTarget(text));
    for (Target& t : targets) {
        uint32_t address = 0;
        if (!ResolveIPv4(t.host, address))
            throw KordaxError("Unable to resolve host " + t.host + " !");
        t.ip = IPv4ToText(address);
    }
    // Answers are matched on sender address and port, as the server lists do;
    // a target given twice takes the answers in turn.
    std::unordered_map<std::string, std::vector<size_t>> byAddress;
    for (size_t i = 0; i < targets.size(); ++i)
        byAddress[Key(targets[i].ip, targets[i].port)].push_back(i);

    size_t answered = 0;
    size_t outstanding = 0;  // queries holding a place in the window
    OwnerQueue owner;
    VexaProtocol vexa(localPort, owner.Poster(), [&](const VexaAnswer& answer, const std::string& ip, uint16_t port,
                                                        uint32_t receivedAt) {
        const auto found = byAddress.find(Key(ip, port));
        if (found == byAddress.end())
            return;
        for (const size_t i : found->second) {
            Target& t = targets[i];
            if (t.answered || !t.sent)
                continue;
            // From the send to the answer's arrival (32-bit counts, as the window keeps them).
            const auto ms = static_cast<int64_t>(static_cast<uint32_t>(receivedAt - static_cast<uint32_t>(t.sentAt)) /
                                                 kTicksPerMs);
            if (ms > timeoutMs)
                continue;  // too late for its own time-out
            t.answered = true;
            t.ms = ms;
            t.answer = answer;
            ++answered;
            if (t.inWindow) {
                t.inWindow = false;
                --outstanding;
            }
            return;
        }
    });

    // Everything goes out at once unless the receive buffer is too small to
    // hold every answer of a burst; then a window keeps the kernel from dropping.
    size_t window = targets.size();
    const uint64_t hold = std::min<uint64_t>(kSlotHoldMs, timeoutMs) * kTicksPerMs;
    size_t next = 0;    // the next target to send to
    size_t oldest = 0;  // targets before it hold no place in the window
    for (;;) {
        uint64_t now = CounterTicks();
        for (; oldest < next && now - targets[oldest].sentAt >= hold; ++oldest)
            if (targets[oldest].inWindow) {
                targets[oldest].inWindow = false;
                --outstanding;
            }
        for (size_t burst = 1; next < targets.size() && outstanding < window; ++burst) {
            Target& t = targets[next++];
            t.sentAt = CounterTicks();
            t.sent = t.inWindow = true;
            ++outstanding;
            vexa.SendQuery(t.ip, t.port);
            if (next == 1)
                window = WindowFor(vexa.ReceiveBufferBytes(), targets.size());
            if (burst % kSendsPerBurst == 0)
                owner.RunPending(0);
        }
        now = CounterTicks();
        const uint64_t end = targets[next - 1].sentAt + uint64_t(timeoutMs) * kTicksPerMs;
        if (next == targets.size() && (answered == targets.size() || now >= end))
            break;
        // Until an answer comes, a place in the window frees up, or time is up.
        const uint64_t until = next < targets.size() ? targets[oldest].sentAt + hold : end;
        owner.RunPending(static_cast<int>(std::clamp<uint64_t>((until - std::min(until, now)) / kTicksPerMs + 1, 1, 100)));
    }

    for (const Target& t : targets)
        json ? PrintJson(t) : PrintText(t);
    std::fflush(stdout);
    return answered == targets.size() ? 0 : 1;
}
