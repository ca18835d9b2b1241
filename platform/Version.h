#pragma once

#include <string>

// The file version compiled into the binary ("3.0.0.0"), or "Not Available"
// when the build set none.
std::string CompiledFileVersion();
