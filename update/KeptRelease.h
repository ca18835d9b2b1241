#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// What the update check keeps of each update site between runs: the newest
// current-version file it verified, so that an older one replayed later, or
// a signed file that names an older release, is refused.
struct KeptRelease {
    std::string version;        // empty: nothing verified yet
    int64_t signatureTime = 0;  // seconds since 1970; 0: none (an https site signs nothing)
};

// The state file: a line per site, "SITE" TAB "VERSION" TAB "TIME". Pure;
// lines that do not read (a version that is not dotted numbers, a time that
// is no number) are left out, so a damaged file only forgets.
std::map<std::string, KeptRelease> ReadUpdateState(std::string_view text);
// The file's text; sites whose identity holds a tab or a line end are left out.
std::string WriteUpdateState(const std::map<std::string, KeptRelease>& sites);

// Where the state is kept: "UpdateState" in the state folder, beside the
// servers' history files (GetHistoryDir).
std::string UpdateStatePath();
// The site's record ({} when none); a file that cannot be read keeps nothing.
KeptRelease LoadKeptRelease(const std::string& site);
// Replaces the site's record. The state folder is made for the user alone
// (0700) and the file is replaced whole. Fails with "Could not write file: ".
void KeepRelease(const std::string& site, const KeptRelease& release);

// Whether a verified current-version file may be believed, against what was
// kept and the installed version; answers what to keep from now on. Raises
// UpdateRefusal with "The update site offers an older release than it did
// before ..." (replay) for a version below the installed one or the kept
// one, or a signature older than the kept one; with "future" for a signature
// time more than a day after now; with "undated" for a signed file whose
// trusted comment has no time. now: seconds since 1970.
KeptRelease CheckFreshness(const KeptRelease& kept, const std::string& version, bool isSigned,
                           std::optional<int64_t> signatureTime, const std::string& installed, int64_t now);

// "2026-12-13 23:45:07 UTC"
std::string SignatureTimeText(int64_t seconds);
