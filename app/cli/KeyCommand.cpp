#include "app/cli/CliSupport.h"

int RunKey(const std::vector<std::string>&) {
    throw UsageError("this command is not built yet");
}
