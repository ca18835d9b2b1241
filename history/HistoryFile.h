#pragma once

#include "history/HistorySample.h"
#include "history/HistoryStore.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A list's history file: a header line, then frames appended one after the
// other, each whole in itself (its own length, time range and checksum), so
// that a torn or corrupt tail loses only itself. The file is bounded: once
// it passes its limit, the oldest frames go (the file is rewritten beside
// itself and renamed over it, keeping its mode).

// The bytes of one frame holding entries (any servers, samples in time order
// per server).
std::string EncodeHistoryFrame(const std::vector<HistoryStore::Unsaved>& entries);

struct HistoryRead {
    // Per server, its samples at or after sinceMs, oldest first.
    std::map<std::string, std::vector<HistorySample>> servers;
    size_t wholeBytes = 0;  // the length of the file's whole part (header and whole frames)
    bool damaged = false;   // something after wholeBytes was not a whole frame
};

// Reads a history file's bytes. Frames wholly older than sinceMs are stepped
// over without decoding. Never fails: a wrong header reads as an empty file
// with wholeBytes 0; the first frame that is not whole ends the reading.
HistoryRead ReadHistory(std::string_view bytes, int64_t sinceMs);

// The same reading straight into a ring per server (of spanMs), the way a
// list's history comes back at start: no sample is held twice on the way.
// Frames come in time order; samples of a frame older than a ring's newest
// (the clock went back) are taken as the rings take them.
struct HistoryLoad {
    std::map<std::string, HistoryRing> rings;
    size_t wholeBytes = 0;
    bool damaged = false;
};
HistoryLoad LoadHistory(std::string_view bytes, int64_t sinceMs, int64_t spanMs = HistoryRing::kHourMs);

// The history of one server only (a chart's whole range).
std::vector<HistorySample> ReadServerHistory(std::string_view bytes, const std::string& server);

// The file name of a list's history: the list name with every byte outside
// [A-Za-z0-9 _-] written as %XX, then ".history". A name that would come to
// more than kMaxHistoryNameBytes before ".history" keeps its first
// kHistoryNameKeptBytes or fewer (no escape cut in two) and ends with "~" and
// the hash of the whole list name in 16 hexadecimal digits, so every list has
// a file the system takes.
inline constexpr size_t kMaxHistoryNameBytes = 200;
inline constexpr size_t kHistoryNameKeptBytes = 180;
std::string HistoryFileName(const std::string& list);

// The list a history file's name stands for; false when the name is not one
// HistoryFileName makes, or is a cut one (whose list only its name tells).
bool HistoryListName(const std::string& fileName, std::string& list);

// Appends frames to one list's file, at most maxBytes large.
class HistoryFileWriter {
public:
    static constexpr size_t kDefaultMaxBytes = 32u << 20;

    HistoryFileWriter(std::string path, size_t maxBytes = kDefaultMaxBytes);

    // Appends one frame of entries. A missing file is made (with its header);
    // a damaged tail is cut off first, so what is appended stays readable.
    // When the file would pass maxBytes, the oldest frames are dropped until
    // it holds at most three quarters of it. False with error set when the
    // file cannot be written; the file is then as before.
    bool Append(const std::vector<HistoryStore::Unsaved>& entries, std::string& error);

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    size_t m_maxBytes;
    // The file as this writer left it: while it is still the same (device,
    // inode, size and time of change), its frames need not be read again.
    struct Known {
        uint64_t device = 0, inode = 0;
        int64_t size = -1, changedNs = 0;
        std::vector<size_t> frameEnds;  // where each whole frame ends
    };
    Known m_known;
};
