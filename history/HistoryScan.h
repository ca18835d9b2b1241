#pragma once

#include "history/HistorySample.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A history file of any size read from disk a frame at a time: only the
// frame under way is in memory, so the memory a reading takes is what its
// visitor keeps.

struct HistoryScan {
    size_t wholeBytes = 0;  // the header and the whole frames
    bool damaged = false;   // something after wholeBytes was not a whole frame
};

using HistoryVisitor = std::function<void(std::string_view server, const HistorySample& sample)>;

// Hands every sample at or after sinceMs to visit, frame by frame in file
// order (a server's samples in time order within a frame). A frame is found
// whole (its length, its checksum, then all of its decoding) before any of
// its samples is handed on; the first one that is not ends the scan. Frames
// wholly older than sinceMs are stepped over unread, and no frame larger
// than kMaxScannedFrameBytes is read (no writer makes one). A file that is
// missing, unreadable or not a regular file scans as empty.
inline constexpr size_t kMaxScannedFrameBytes = size_t(64) << 20;
HistoryScan ScanHistoryFile(const std::string& path, int64_t sinceMs, const HistoryVisitor& visit);
