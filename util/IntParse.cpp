/*
 * Parses signed decimal text into int32_t by hand, with a form that answers false and a throwing
 * form built on it.
 */
#include "util/IntParse.h"

#include "platform/KordaxError.h"

bool TryStrToInt(std::string_view text, int32_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Empty text or a lone sign is refused, and any space fails below as a non-digit.
    if (i == text.size())
        return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // A cap of INT32_MAX + 1 stops overflow but still admits "-2147483648"; "2147483648"
        // passes here and is refused by the range check below.
        if (magnitude > int64_t(INT32_MAX) + 1)
            return false;
    }
    const int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX || result < INT32_MIN)
        return false;
    value = static_cast<int32_t>(result);
    return true;
}

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw KordaxError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}
