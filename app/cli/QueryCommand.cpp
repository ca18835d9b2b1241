// rarizu query: the game's UDP query to many servers at once.
#include "app/cli/CliSupport.h"
#include "app/cli/ServerQuery.h"
#include "serverlists/GameInfoText.h"
#include "util/IntParse.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int32_t kDefaultTimeoutMs = 1000;

// KORDAX_QUERY_RECEIVE_BUFFER=BYTES sets the receive buffer the query's socket
// asks for, 0 keeping the system's default: bench/query_vs_floor.sh measures
// with both. Unset, or not a number, it is the engine's own.
int ReceiveBufferRequest() {
    const char* text = std::getenv("KORDAX_QUERY_RECEIVE_BUFFER");
    int32_t bytes = 0;
    if (!text || !TryStrToInt(text, bytes) || bytes < 0)
        return UdpEndpoint::kReceiveBufferBytes;
    return bytes;
}

// The servers' texts come from the network: escaped, as JSON escapes them.
void PrintText(const QueryTarget& t, const QueryOutcome& o) {
    const std::string address = PlainText(t.address);
    if (!o.answered) {
        std::printf("%s: no answer\n", address.c_str());
        return;
    }
    std::printf("%s: %lld ms, name \"%s\", players %s, type %s, dedicated %s, version %s\n", address.c_str(),
                static_cast<long long>(o.ms), PlainText(GameInfoText::CleanGameName(o.answer.gameName)).c_str(),
                PlainText(o.answer.players).c_str(), GameInfoText::GameTypeName(o.answer.gameType).c_str(),
                GameInfoText::DedicatedText(o.answer.dedicated).c_str(), PlainText(o.answer.version).c_str());
}

// Unanswered targets show what their cells show while waiting: nothing.
void PrintJson(const QueryTarget& t, const QueryOutcome& o) {
    const bool a = o.answered;
    std::printf(
        "{\"address\":%s,\"answered\":%s,\"ms\":%s,\"name\":%s,\"players\":%s,\"type\":%s,\"dedicated\":%s,"
        "\"version\":%s}\n",
        JsonString(t.address).c_str(), a ? "true" : "false", a ? std::to_string(o.ms).c_str() : "null",
        JsonString(a ? GameInfoText::CleanGameName(o.answer.gameName) : "").c_str(),
        JsonString(a ? o.answer.players : "").c_str(),
        JsonString(a ? GameInfoText::GameTypeName(o.answer.gameType) : "").c_str(),
        JsonString(a ? GameInfoText::DedicatedText(o.answer.dedicated) : "").c_str(),
        JsonString(a ? o.answer.version : "").c_str());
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

    const std::vector<QueryTarget> targets = QueryTargetsOf(operands);
    const std::vector<QueryOutcome> outcomes = QueryServers(targets, timeoutMs, localPort, ReceiveBufferRequest());
    size_t answered = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        json ? PrintJson(targets[i], outcomes[i]) : PrintText(targets[i], outcomes[i]);
        answered += outcomes[i].answered ? 1 : 0;
    }
    std::fflush(stdout);
    return answered == targets.size() ? 0 : 1;
}
