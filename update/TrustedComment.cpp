/*
 * Splits a trusted comment on tabs into "key:value" fields and keeps the file, release and
 * timestamp ones, refusing a repeated field; ReleaseTrustedComment builds text of the same shape.
 */
#include "update/TrustedComment.h"

#include "platform/KordaxError.h"

namespace {
// Up to 18 digits always fit a signed 64-bit number.
constexpr size_t kMaxTimestampDigits = 18;

// With at most 18 digits the largest value, 999999999999999999, stays below the 64-bit limit, so
// the loop cannot overflow; empty text, signs and blanks are refused.
int64_t ReadSeconds(std::string_view digits) {
    if (digits.empty() || digits.size() > kMaxTimestampDigits)
        throw KordaxError("its timestamp is not a number of seconds");
    int64_t seconds = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            throw KordaxError("its timestamp is not a number of seconds");
        seconds = seconds * 10 + (c - '0');
    }
    return seconds;
}

void SetOnce(std::string& field, bool& seen, std::string_view value, const char* key) {
    // A second occurrence fails even when it repeats the same value.
    if (seen)
        throw KordaxError(std::string("it holds ") + key + ": twice");
    seen = true;
    field = std::string(value);
}
}  // namespace

TrustedComment ReadTrustedComment(std::string_view text) {
    TrustedComment comment;
    bool fileSeen = false, releaseSeen = false;
    size_t from = 0;
    // The <= lets the field after the last tab be read; "a\tb" yields "a" and "b", and empty text
    // yields one empty field, which has no colon and is skipped.
    while (from <= text.size()) {
        size_t end = text.find('\t', from);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view field = text.substr(from, end - from);
        // Split at the first colon, so a value may itself hold colons.
        const size_t colon = field.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view key = field.substr(0, colon);
            const std::string_view value = field.substr(colon + 1);
            if (key == "file") {
                SetOnce(comment.file, fileSeen, value, "file");
            } else if (key == "release") {
                SetOnce(comment.release, releaseSeen, value, "release");
            } else if (key == "timestamp") {
                // A set optional marks a timestamp already read.
                if (comment.timestamp)
                    throw KordaxError("it holds timestamp: twice");
                comment.timestamp = ReadSeconds(value);
            }
        }
        from = end + 1;
    }
    return comment;
}

std::string ReleaseTrustedComment(int64_t timestamp, const std::string& file, const std::string& release) {
    // Example: (12, "a.zip", "1.2") gives "timestamp:12\tfile:a.zip\trelease:1.2".
    return "timestamp:" + std::to_string(timestamp) + "\tfile:" + file + "\trelease:" + release;
}
