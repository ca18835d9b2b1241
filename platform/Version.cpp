/*
 * Answers the file version defined at build time, else "Not Available".
 */
#include "platform/Version.h"

std::string CompiledFileVersion() {
#ifdef KORDAX_FILE_VERSION
    return KORDAX_FILE_VERSION;
#else
    return "Not Available";
#endif
}
