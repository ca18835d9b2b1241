#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The update site's signing convention. The trusted comment of each file's
// minisign signature holds tab-separated "key:value" fields, as minisign
// writes its own default comment:
//   timestamp:SECONDS   when it was signed, seconds since 1970 (UTC)
//   file:NAME           the file's name on the site
//   release:VERSION     the release the file belongs to
// Fields of other keys (minisign's "hashed") are ignored.
struct TrustedComment {
    std::optional<int64_t> timestamp;
    std::string file;     // empty: the comment names no file
    std::string release;  // empty: the comment names no release
};

// Reads the fields of a trusted comment. Pure: fails with KordaxError and
// the reason when a field of the convention comes twice (which one would
// count is anybody's guess) or a timestamp is not a whole number of seconds.
TrustedComment ReadTrustedComment(std::string_view text);

// The comment the convention asks for: what `minisign -S -t` is given. The
// file name and release hold no tab or line end.
std::string ReleaseTrustedComment(int64_t timestamp, const std::string& file, const std::string& release);
