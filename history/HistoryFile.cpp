#include "history/HistoryFile.h"

#include "history/HistoryCodec.h"
#include "history/HistoryFrame.h"
#include "platform/FileSystem.h"
#include "platform/KordaxError.h"
#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <unordered_map>

using namespace HistoryFrames;

std::string EncodeHistoryFrame(const std::vector<HistoryStore::Unsaved>& entries) {
    return EncodeFrame(entries.data(), entries.data() + entries.size());
}

HistoryRead ReadHistory(std::string_view bytes, int64_t sinceMs) {
    HistoryRead read;
    // Each frame names every server again: found by the map's own keys, which stay put.
    std::unordered_map<std::string_view, std::vector<HistorySample>*> found;
    auto target = [&](std::string_view key) {
        const auto known = found.find(key);
        if (known != found.end())
            return known->second;
        auto& [server, samples] = *read.servers.try_emplace(std::string(key)).first;
        found.emplace(server, &samples);
        return &samples;
    };
    read.wholeBytes = WalkFrames(bytes, read.damaged, [&](const Frame& frame) {
        // Wholly older than asked for: stepped over unread.
        return frame.lastMs < sinceMs || TakeFrame(bytes, frame, sinceMs, target);
    });
    // A server whose samples all lay before sinceMs has none to give.
    std::erase_if(read.servers, [](const auto& server) { return server.second.empty(); });
    for (auto& [server, samples] : read.servers)
        SortByTime(samples);
    return read;
}

namespace {
// Decodes the frames [begin, end) into rings; returns the first that was not
// whole, or end. A frame whose checksum fits yet does not decode was made to
// look whole: what it gave stays, bounded as everything else.
size_t DecodeFrames(std::string_view bytes, const std::vector<Frame>& frames, size_t begin, size_t end, int64_t sinceMs,
                    int64_t spanMs, std::map<std::string, HistoryRing>& rings) {
    struct Slot {
        std::string_view server;
        HistoryRing* ring;
        void push_back(const HistorySample& s) { ring->Add(s); }
    };
    std::vector<Slot> slots;
    std::unordered_map<std::string_view, size_t> found;
    // Each frame names the servers in the order the one before did, as a
    // rule: the next slot is tried before the map.
    size_t next = 0;
    auto target = [&](std::string_view key) {
        if (next < slots.size() && slots[next].server == key)
            return &slots[next++];
        auto known = found.find(key);
        if (known == found.end()) {
            auto& [server, ring] = *rings.try_emplace(std::string(key), spanMs).first;
            known = found.emplace(server, slots.size()).first;
            slots.push_back({server, &ring});
        }
        next = known->second + 1;
        return &slots[known->second];
    };
    for (size_t i = begin; i < end; ++i) {
        next = 0;
        if (!ChecksumFits(bytes, frames[i]) || !DecodePayload(frames[i], sinceMs, target))
            return i;
    }
    return end;
}

// Below this many bytes of frames to decode, a second thread costs more than it gives.
constexpr size_t kBytesForTwoThreads = 1u << 20;
}  // namespace

HistoryLoad LoadHistory(std::string_view bytes, int64_t sinceMs, int64_t spanMs) {
    HistoryLoad load;
    // The frames that look whole; those wholly older than asked for are stepped over.
    std::vector<Frame> frames;
    const size_t walked = WalkFrames(bytes, load.damaged, [&](const Frame& frame) {
        if (frame.lastMs >= sinceMs)
            frames.push_back(frame);
        return true;
    });
    // The later half of the bytes is decoded beside the earlier one, and its
    // rings are then appended to the earlier ones.
    size_t middle = frames.size();
    if (!frames.empty() && frames.back().end - frames.front().start >= kBytesForTwoThreads) {
        const size_t half = frames.front().start + (frames.back().end - frames.front().start) / 2;
        middle = 0;
        while (frames[middle].end < half)
            ++middle;
    }
    std::map<std::string, HistoryRing> later;
    size_t laterEnd = frames.size();
    std::thread second;
    if (middle < frames.size())
        second =
            std::thread([&] { laterEnd = DecodeFrames(bytes, frames, middle, frames.size(), sinceMs, spanMs, later); });
    const size_t earlierEnd = DecodeFrames(bytes, frames, 0, middle, sinceMs, spanMs, load.rings);
    if (second.joinable())
        second.join();

    size_t failed = frames.size();
    if (earlierEnd < middle) {
        failed = earlierEnd;
    } else {
        failed = laterEnd;
        for (auto& [server, ring] : later)
            load.rings.try_emplace(server, spanMs).first->second.Append(std::move(ring));
    }
    if (failed < frames.size()) {
        load.wholeBytes = frames[failed].start;
        load.damaged = true;
    } else {
        load.wholeBytes = walked;
    }
    std::erase_if(load.rings, [](const auto& server) { return server.second.Empty(); });
    return load;
}

std::vector<HistorySample> ReadServerHistory(std::string_view bytes, const std::string& server) {
    std::vector<HistorySample> samples;
    auto target = [&](std::string_view key) { return key == server ? &samples : nullptr; };
    bool damaged = false;
    WalkFrames(bytes, damaged, [&](const Frame& frame) {
        return TakeFrame(bytes, frame, std::numeric_limits<int64_t>::min(), target);
    });
    SortByTime(samples);
    return samples;
}

std::string HistoryFileName(const std::string& list) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (const char c : list) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == ' ' || b == '_' ||
            b == '-') {
            name += c;
        } else {
            name += '%';
            name += kHex[b >> 4];
            name += kHex[b & 15];
        }
    }
    if (name.size() > kMaxHistoryNameBytes) {
        // A file name holds at most 255 bytes: the start of the name, never
        // inside an escape, then "~" and the whole name's hash.
        size_t cut = kHistoryNameKeptBytes;
        while (cut > 0 && (name[cut - 1] == '%' || (cut > 1 && name[cut - 2] == '%')))
            --cut;
        uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
        for (const char c : list)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char tail[18];
        std::snprintf(tail, sizeof tail, "~%016" PRIX64, hash);
        name = name.substr(0, cut) + tail;
    }
    return name + ".history";
}

bool HistoryListName(const std::string& fileName, std::string& list) {
    static constexpr std::string_view kSuffix = ".history";
    if (fileName.size() < kSuffix.size() || fileName.compare(fileName.size() - kSuffix.size(), kSuffix.size(), kSuffix))
        return false;
    auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    std::string name;
    for (size_t i = 0; i + kSuffix.size() < fileName.size(); ++i) {
        if (fileName[i] != '%') {
            name += fileName[i];
            continue;
        }
        if (i + 2 + kSuffix.size() >= fileName.size() || hex(fileName[i + 1]) < 0 || hex(fileName[i + 2]) < 0)
            return false;
        name += char(hex(fileName[i + 1]) * 16 + hex(fileName[i + 2]));
        i += 2;
    }
    // Only the one spelling HistoryFileName gives.
    if (HistoryFileName(name) != fileName)
        return false;
    list = name;
    return true;
}

HistoryFileWriter::HistoryFileWriter(std::string path, size_t maxBytes)
    : m_path(std::move(path)), m_maxBytes(maxBytes) {}

namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(size_t(n));
    }
    return true;
}

bool ReadAll(int fd, size_t size, std::string& bytes) {
    bytes.resize(size);
    size_t used = 0;
    while (used < size) {
        const ssize_t n = ::pread(fd, bytes.data() + used, size - used, off_t(used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        used += size_t(n);
    }
    bytes.resize(used);
    return true;
}
}  // namespace

bool HistoryFileWriter::Append(const std::vector<HistoryStore::Unsaved>& entries, std::string& error) {
    if (entries.empty())
        return true;
    const std::string failure = "Could not write file: " + m_path;
    auto fail = [&](const std::string& text) {
        error = text;
        m_known = Known();
        return false;
    };
    std::vector<std::string> frames;
    EncodeFrames(entries.data(), entries.data() + entries.size(), std::max<size_t>(m_maxBytes / 4, 1), frames);

    // Closed however the append ends.
    const UniqueFd descriptor(::open(m_path.c_str(), O_RDWR | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    const int fd = descriptor.Get();
    if (fd < 0 && errno != ENOENT)
        return fail(SystemErrorMessage(failure, errno));
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) != 0)
        return fail(SystemErrorMessage(failure, errno));
    if (fd >= 0 && !S_ISREG(st.st_mode))
        return fail(failure + "\r\nIt is not a regular file !");
    if (fd >= 0 && st.st_size > kMaxTextFileBytes)
        return fail(failure + "\r\nIt is larger than 512 MB !");

    // The whole frames already there, known from the last append or read now.
    const auto changedNs = [](const struct stat& s) {
        return int64_t(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec;
    };
    const bool known = fd >= 0 && m_known.device == uint64_t(st.st_dev) && m_known.inode == uint64_t(st.st_ino) &&
                       m_known.size == int64_t(st.st_size) && m_known.changedNs == changedNs(st);
    std::string bytes;
    bool bytesRead = false;
    std::vector<size_t> ends;
    size_t whole = 0;
    bool damaged = false;
    if (known) {
        ends = m_known.frameEnds;
        whole = size_t(st.st_size);
    } else if (fd >= 0) {
        if (!ReadAll(fd, size_t(st.st_size), bytes))
            return fail(SystemErrorMessage(failure, errno));
        bytesRead = true;
        auto check = [](std::string_view) { return nullptr; };
        whole = WalkFrames(bytes, damaged, [&](const Frame& frame) {
            if (!TakeFrame(bytes, frame, 0, check))
                return false;
            ends.push_back(frame.end);
            return true;
        });
        damaged = damaged || whole != size_t(st.st_size);
    }

    size_t adding = 0;
    for (const std::string& frame : frames)
        adding += frame.size();
    const size_t start = whole ? whole : kHeader.size();
    Known next;
    next.frameEnds = ends;
    for (const std::string& frame : frames)
        next.frameEnds.push_back((next.frameEnds.empty() ? kHeader.size() : next.frameEnds.back()) + frame.size());

    if (fd >= 0 && !damaged && start + adding <= m_maxBytes) {
        // The usual case: the frames go at the end of the file as it is.
        std::string tail;
        tail.reserve((whole ? 0 : kHeader.size()) + adding);
        if (!whole)
            tail.append(kHeader);
        for (const std::string& frame : frames)
            tail.append(frame);
        if (!WriteAll(fd, tail)) {
            const int code = errno;
            // What got written is taken back: the file stays as it was.
            if (::ftruncate(fd, st.st_size) != 0) {
            }
            return fail(SystemErrorMessage(failure, code));
        }
    } else {
        // A new file, a damaged tail to cut, or too large: the file is made
        // anew beside itself and put in its place in one step.
        if (fd >= 0 && !bytesRead) {
            if (!ReadAll(fd, size_t(st.st_size), bytes))
                return fail(SystemErrorMessage(failure, errno));
        }
        std::vector<std::string_view> kept;
        size_t from = kHeader.size();
        for (const size_t end : ends) {
            kept.push_back(std::string_view(bytes).substr(from, end - from));
            from = end;
        }
        for (const std::string& frame : frames)
            kept.push_back(frame);
        size_t first = 0;
        if (start + adding > m_maxBytes) {
            // The newest frames that fill at most three quarters of the limit.
            size_t size = kHeader.size();
            first = kept.size();
            while (first > 0 && size + kept[first - 1].size() <= m_maxBytes / 4 * 3)
                size += kept[--first].size();
        }
        std::string content(kHeader);
        next.frameEnds.clear();
        for (size_t i = first; i < kept.size(); ++i) {
            content.append(kept[i]);
            next.frameEnds.push_back(content.size());
        }
        try {
            WriteFileReplacing(m_path, content, false);
        } catch (const KordaxError& e) {
            return fail(e.Message());
        }
    }

    struct stat after {};
    if (::stat(m_path.c_str(), &after) == 0) {
        next.device = uint64_t(after.st_dev);
        next.inode = uint64_t(after.st_ino);
        next.size = int64_t(after.st_size);
        next.changedNs = changedNs(after);
        m_known = std::move(next);
    } else {
        m_known = Known();
    }
    return true;
}
