#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The integer conversion used for settings and stored files: decimal digits
// with an optional sign, within the signed 32-bit range. Anything else fails
// with "'<text>' is not a valid integer value".
int32_t StrToInt(std::string_view text);

// The same conversion, answering false instead of raising.
bool TryStrToInt(std::string_view text, int32_t& value);
