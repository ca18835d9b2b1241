// rarizu query: the game's UDP query to many servers at once.
#include "app/cli/CliSupport.h"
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
void AppendText(std::string& out, const QueryTarget& t, const QueryOutcome& o) {
    out += PlainText(t.address);
    if (!o.answered) {
        out += ": no answer\n";
        return;
    }
    out += ": ";
    out += std::to_string(o.ms);
    out += " ms, name \"";
    out += PlainText(GameInfoText::CleanGameName(o.answer.gameName));
    out += "\", players ";
    out += PlainText(o.answer.players);
    out += ", type ";
    out += GameInfoText::GameTypeName(o.answer.gameType);
    out += ", dedicated ";
    out += GameInfoText::DedicatedText(o.answer.dedicated);
    out += ", version ";
    out += PlainText(o.answer.version);
    out += '\n';
}

// Unanswered targets show what their cells show while waiting: nothing.
void AppendJson(std::string& out, const QueryTarget& t, const QueryOutcome& o) {
    const bool a = o.answered;
    out += "{\"address\":";
    out += JsonString(t.address);
    out += a ? ",\"answered\":true,\"ms\":" : ",\"answered\":false,\"ms\":null";
    if (a)
        out += std::to_string(o.ms);
    out += ",\"name\":";
    out += JsonString(a ? GameInfoText::CleanGameName(o.answer.gameName) : "");
    out += ",\"players\":";
    out += JsonString(a ? o.answer.players : "");
    out += ",\"type\":";
    out += JsonString(a ? GameInfoText::GameTypeName(o.answer.gameType) : "");
    out += ",\"dedicated\":";
    out += JsonString(a ? GameInfoText::DedicatedText(o.answer.dedicated) : "");
    out += ",\"version\":";
    out += JsonString(a ? o.answer.version : "");
    out += "}\n";
}

// Lines go out in writes of about this size, not one a server.
constexpr size_t kWriteBytes = 64 * 1024;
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
    std::string lines;
    lines.reserve(2 * kWriteBytes);
    for (size_t i = 0; i < targets.size(); ++i) {
        json ? AppendJson(lines, targets[i], outcomes[i]) : AppendText(lines, targets[i], outcomes[i]);
        answered += outcomes[i].answered ? 1 : 0;
        if (lines.size() >= kWriteBytes || i + 1 == targets.size()) {
            std::fwrite(lines.data(), 1, lines.size(), stdout);
            lines.clear();
        }
    }
    std::fflush(stdout);
    return answered == targets.size() ? 0 : 1;
}
