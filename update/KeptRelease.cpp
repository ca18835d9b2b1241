/*
 * Keeps, for each update site, the newest version and signature time verified so far, and refuses
 * an update descriptor that goes back on either. The record is a small text file in the history
 * directory with one "site TAB version TAB seconds" line per site. ReadUpdateState and
 * WriteUpdateState convert between that text and a map and both drop malformed entries. LoadState
 * treats a missing, oversized or unreadable file as an empty record, and KeepRelease rewrites the
 * whole file. CheckFreshness compares a new descriptor with the kept record and the installed
 * version and returns the record that would replace the kept one.
 */
#include "update/KeptRelease.h"

#include "platform/AppDir.h"
#include "platform/FileSystem.h"
#include "update/AutoUpdate.h"
#include "update/UpdateTrust.h"

#include <sys/stat.h>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace {
constexpr const char* kStateFile = "UpdateState";
constexpr int64_t kDay = 24 * 60 * 60;
// Far more sites than anyone switches between: the file stays small.
constexpr size_t kMaxSites = 64;
// The state file is ours and small; anything larger is not ours.
constexpr size_t kMaxStateBytes = 64 * 1024;

// Accepts dotted decimals of up to 64 characters with one to nine digits per component: "3.10.2"
// passes, "3..2" fails at the second dot, and a ten-digit component fails at its tenth digit.
bool IsVersionText(std::string_view text) {
    if (text.empty() || text.size() > 64 || text.front() == '.' || text.back() == '.')
        return false;
    int digits = 0;
    for (const char c : text) {
        if (c == '.') {
            if (digits == 0)
                return false;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 9) {
            ++digits;
        } else {
            return false;
        }
    }
    return true;
}

// Only digits, at most 18 of them, so seconds*10 can never overflow int64; a sign or an empty
// field is refused.
bool ReadTime(std::string_view text, int64_t& seconds) {
    if (text.empty() || text.size() > 18)
        return false;
    seconds = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        seconds = seconds * 10 + (c - '0');
    }
    return true;
}

std::string ReplayMessage(const std::string& detail) {
    return "The update site offers an older release than it did before: " + detail +
           ". Someone may be replaying old update files !";
}
}  // namespace

std::map<std::string, KeptRelease> ReadUpdateState(std::string_view text) {
    std::map<std::string, KeptRelease> sites;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(from, end - from);
        // A last line without a newline sets from to size + 1, which ends the loop.
        from = end + 1;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        // A line needs two tabs and a non-empty site name, and any CR drops it. A third tab ends
        // up in the time field, where ReadTime rejects it, and for a repeated site the later line
        // wins.
        if (tab2 == std::string_view::npos || tab1 == 0 || line.find('\r') != std::string_view::npos)
            continue;
        KeptRelease kept;
        kept.version = std::string(line.substr(tab1 + 1, tab2 - tab1 - 1));
        if (!IsVersionText(kept.version) || !ReadTime(line.substr(tab2 + 1), kept.signatureTime))
            continue;
        sites[std::string(line.substr(0, tab1))] = std::move(kept);
    }
    return sites;
}

std::string WriteUpdateState(const std::map<std::string, KeptRelease>& sites) {
    std::string text;
    for (const auto& [site, kept] : sites) {
        // Entries the reader would drop are skipped, so the written text reads back to the same
        // map.
        if (site.empty() || site.find_first_of("\t\r\n") != std::string::npos || !IsVersionText(kept.version))
            continue;
        text += site + "\t" + kept.version + "\t" + std::to_string(kept.signatureTime) + "\n";
    }
    return text;
}

std::string UpdateStatePath() {
    return GetHistoryDir() + kStateFile;
}

namespace {
std::map<std::string, KeptRelease> LoadState() {
    std::string text;
    try {
        // An unreadable or oversized file counts as having no kept releases at all.
        if (!TryReadTextFile(UpdateStatePath(), text) || text.size() > kMaxStateBytes)
            return {};
    } catch (const KordaxError&) {
        return {};
    }
    return ReadUpdateState(text);
}
}  // namespace

KeptRelease LoadKeptRelease(const std::string& site) {
    const auto sites = LoadState();
    const auto it = sites.find(site);
    return it == sites.end() ? KeptRelease{} : it->second;
}

void KeepRelease(const std::string& site, const KeptRelease& release) {
    auto sites = LoadState();
    sites[site] = release;
    // Erases from the start of the map's key order, skipping the site just stored, until at most
    // kMaxSites remain: with 65 entries, the first other site in order goes.
    for (auto it = sites.begin(); sites.size() > kMaxSites;)
        it = it->first == site ? std::next(it) : sites.erase(it);
    const std::string folder = GetHistoryDir();
    std::error_code ec;
    // GetHistoryDir ends with a separator, so this creates the history folder's parent; mkdir then
    // creates the folder itself as private (0700), and errors in both steps are ignored.
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path().parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
    WriteFileReplacing(folder + kStateFile, WriteUpdateState(sites), true, kNewPrivateFileMode);
}

std::string SignatureTimeText(int64_t seconds) {
    const std::time_t time = std::time_t(seconds);
    std::tm utc{};
    char text[64];
    if (!gmtime_r(&time, &utc) || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc) == 0)
        return std::to_string(seconds) + " s after 1970";
    return text;
}

KeptRelease CheckFreshness(const KeptRelease& kept, const std::string& version, bool isSigned,
                           std::optional<int64_t> signatureTime, const std::string& installed, int64_t now) {
    namespace Code = UpdateRefusalCode;
    const std::string file = CURRENT_CFG_FILE;
    // A signed descriptor must carry a time, while an unsigned one skips every time check below.
    if (isSigned && !signatureTime)
        throw UpdateRefusal(Code::kUndated, file,
                            "The signature of " + file +
                                " has no signature time: its trusted comment must hold timestamp:SECONDS, as "
                                "minisign writes it !");
    // One day of slack for clock differences: with now at 1000000, a signature at 1086401 is
    // refused.
    if (signatureTime && *signatureTime > now + kDay)
        throw UpdateRefusal(Code::kFuture, file,
                            file + " was signed " + SignatureTimeText(*signatureTime) +
                                ", more than a day from now: check this computer's clock !");
    if (CompareVersions(version, installed) < 0)
        throw UpdateRefusal(
            Code::kReplay, file,
            ReplayMessage(file + " names version " + version + ", older than the installed version " + installed));
    // An empty kept version means this site has no record yet.
    if (!kept.version.empty() && CompareVersions(version, kept.version) < 0)
        throw UpdateRefusal(Code::kReplay, file,
                            ReplayMessage(file + " names version " + version + ", but version " + kept.version +
                                          " was verified before"));
    // An equal time passes; with a kept time of 500, a descriptor signed at 400 is refused as a
    // replay.
    if (signatureTime && kept.signatureTime > *signatureTime)
        throw UpdateRefusal(
            Code::kReplay, file,
            ReplayMessage(file + " was signed " + SignatureTimeText(*signatureTime) +
                          ", before the one verified earlier (signed " + SignatureTimeText(kept.signatureTime) + ")"));
    // Without a signature time, the kept time is carried over, so a later signed descriptor must
    // still not predate it.
    KeptRelease next = kept;
    next.version = version;
    if (signatureTime)
        next.signatureTime = *signatureTime;
    return next;
}
