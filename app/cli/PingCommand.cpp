#include "app/cli/CliSupport.h"

int RunPing(const std::vector<std::string>&) {
    throw UsageError("this command is not built yet");
}
