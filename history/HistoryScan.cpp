#include "history/HistoryScan.h"

#include "history/HistoryFrame.h"
#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <utility>
#include <vector>

using namespace HistoryFrames;

namespace {
// Reads size bytes at offset; false on a short read or an error.
bool ReadAt(int fd, char* to, size_t size, off_t offset) {
    size_t used = 0;
    while (used < size) {
        const ssize_t n = ::pread(fd, to + used, size - used, offset + off_t(used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        used += size_t(n);
    }
    return true;
}

// Hands a server's samples on as they are decoded.
struct Sink {
    std::string_view server;
    const HistoryVisitor* visit = nullptr;
    void push_back(const HistorySample& sample) const { (*visit)(server, sample); }
};

// Keeps a frame's samples until the frame is found whole, as long as they
// are few (a frame the window writes holds a minute): one decoding then
// serves. Past the limit it only checks, and the frame is decoded again.
struct Held {
    static constexpr size_t kLimit = 1 << 16;
    std::string_view server;
    std::vector<std::pair<std::string_view, HistorySample>>* samples = nullptr;
    bool* over = nullptr;
    void push_back(const HistorySample& sample) const {
        if (samples->size() < kLimit)
            samples->emplace_back(server, sample);
        else
            *over = true;
    }
};
}  // namespace

HistoryScan ScanHistoryFile(const std::string& path, int64_t sinceMs, const HistoryVisitor& visit) {
    HistoryScan scan;
    // Not blocking: a FIFO put in the file's place must not hold the reading.
    const UniqueFd descriptor(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    const int fd = descriptor.Get();
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return scan;
    const uint64_t size = uint64_t(st.st_size);
    std::string header(kHeader.size(), '\0');
    if (size < kHeader.size() || !ReadAt(fd, header.data(), header.size(), 0) || header != kHeader) {
        scan.damaged = true;
        return scan;
    }
    uint64_t at = kHeader.size();
    scan.wholeBytes = size_t(at);
    std::string bytes;
    Sink sink;
    sink.visit = &visit;
    auto handOn = [&sink](std::string_view server) {
        sink.server = server;
        return &sink;
    };
    std::vector<std::pair<std::string_view, HistorySample>> held;
    bool over = false;
    Held holder{{}, &held, &over};
    auto hold = [&holder](std::string_view server) {
        holder.server = server;
        return &holder;
    };
    while (at < size) {
        char head[kFrameHeadBytes];
        if (size - at < kFrameOverhead || !ReadAt(fd, head, sizeof head, off_t(at)) ||
            std::string_view(head, kMagic.size()) != kMagic) {
            scan.damaged = true;
            break;
        }
        const uint64_t length = GetLE(head + 4, 4);
        const uint64_t total = kFrameOverhead + length;
        if (length == 0 || total > kMaxScannedFrameBytes || total > size - at) {
            scan.damaged = true;
            break;
        }
        // Wholly older than asked for: stepped over unread.
        if (int64_t(GetLE(head + 16, 8)) < sinceMs) {
            at += total;
            scan.wholeBytes = size_t(at);
            continue;
        }
        bytes.resize(size_t(total));
        Frame frame;
        held.clear();
        over = false;
        if (!ReadAt(fd, bytes.data(), bytes.size(), off_t(at)) || !FrameAt(bytes, 0, frame) ||
            !ChecksumFits(bytes, frame) || !DecodePayload(frame, sinceMs, hold)) {
            scan.damaged = true;
            break;
        }
        if (over) {
            DecodePayload(frame, sinceMs, handOn);
        } else {
            for (const auto& [server, sample] : held)
                visit(server, sample);
        }
        at += total;
        scan.wholeBytes = size_t(at);
    }
    return scan;
}
