// rarizu key: conversions between a server address and its server key.
#include "app/cli/CliSupport.h"
#include "platform/KordaxError.h"
#include "serverlists/ServerKey.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
void PrintLine(const std::string& text) {
    // fwrite, so a decoded zero byte does not cut the line short.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}
}  // namespace

int RunKey(const std::vector<std::string>& args) {
    const std::vector<std::string> operands = ArgScanner(args).Operands();
    if (operands.size() != 2 || (operands[0] != "encode" && operands[0] != "decode"))
        throw UsageError("key needs 'encode ADDRESS' or 'decode KEY'");
    const std::string& operand = operands[1];
    if (operands[0] == "encode") {
        PrintLine(EncodeServerKey(operand));
        return 0;
    }
    // The program's decoder answers "NK=&CK=" for such a text; here that would
    // pass for a result, so the command reports it as an error instead.
    if (operand.find("&CK=") == std::string::npos)
        throw KordaxError("Not a server key (no \"&CK=\"): " + operand);
    PrintLine(DecodeServerKey(operand));
    return 0;
}
