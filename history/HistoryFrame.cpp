/*
 * Builds the frames of the history file and checks frames read back from it. EncodeFrame groups
 * entries by server and encodes each server's samples with HistoryCodec. FrameOf then wraps that
 * payload in the magic, the length, the time range and a CRC-32. EncodeFrames halves the entries
 * until each frame fits a byte limit. When reading, FrameAt checks a frame's head and bounds,
 * ChecksumFits checks its CRC, and SortByTime puts samples from several frames back in time order.
 * Every number is little-endian.
 */
#include "history/HistoryFrame.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace HistoryFrames {
namespace {
// Writes the value's four bytes lowest first, the order GetLE reads back.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += char(v >> (8 * i));
}

void PutI64(std::string& out, int64_t v) {
    for (int i = 0; i < 8; ++i)
        out += char(uint64_t(v) >> (8 * i));
}

}  // namespace

uint64_t GetLE(const char* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint64_t(uint8_t(p[i])) << (8 * i);
    return v;
}

bool FrameAt(std::string_view bytes, size_t at, Frame& frame) {
    // The caller must keep at no greater than bytes.size(), or the unsigned subtraction wraps; it
    // is compared against the bytes left rather than added to at, so no sum overflows.
    if (bytes.size() - at < kFrameOverhead || bytes.substr(at, 4) != kMagic)
        return false;
    const uint32_t length = uint32_t(GetLE(bytes.data() + at + 4, 4));
    if (length == 0 || length > kMaxPayloadBytes || bytes.size() - at - kFrameOverhead < length)
        return false;
    frame.start = at;
    frame.end = at + kFrameOverhead + length;
    frame.firstMs = int64_t(GetLE(bytes.data() + at + 8, 8));
    frame.lastMs = int64_t(GetLE(bytes.data() + at + 16, 8));
    frame.payload = bytes.substr(at + kFrameHeadBytes, length);
    // A frame whose first time lies after its last is refused, even though frame has already been
    // filled in.
    return frame.firstMs <= frame.lastMs;
}

bool ChecksumFits(std::string_view bytes, const Frame& frame) {
    // The CRC covers the length, the times and the payload: everything from just past the magic up
    // to the stored checksum.
    const size_t checked = frame.start + kMagic.size();
    const uint32_t stored = uint32_t(GetLE(bytes.data() + frame.end - kFrameTailBytes, 4));
    return HistoryCodec::Crc32(bytes.data() + checked, frame.end - kFrameTailBytes - checked) == stored;
}

void SortByTime(std::vector<HistorySample>& samples) {
    auto byTime = [](const HistorySample& a, const HistorySample& b) { return a.timeMs < b.timeMs; };
    // Frames come in time order unless the clock went back between them.
    if (!std::is_sorted(samples.begin(), samples.end(), byTime))
        std::stable_sort(samples.begin(), samples.end(), byTime);
}

std::string EncodeFrame(const HistoryStore::Unsaved* begin, const HistoryStore::Unsaved* end) {
    // The entries by server, in the order each server first comes.
    std::vector<std::string_view> servers;
    std::vector<std::vector<HistorySample>> samples;
    std::unordered_map<std::string_view, size_t> index;
    int64_t firstMs = std::numeric_limits<int64_t>::max();
    for (const HistoryStore::Unsaved* e = begin; e != end; ++e) {
        const auto [it, added] = index.try_emplace(e->server, servers.size());
        if (added) {
            servers.push_back(e->server);
            samples.emplace_back();
        }
        samples[it->second].push_back(HistoryCodec::Normalized(e->sample));
        firstMs = std::min(firstMs, e->sample.timeMs);
    }
    // With no entries, the payload is only the zero server count, and both times are 0.
    if (begin == end)
        firstMs = 0;

    std::string payload;
    HistoryCodec::PutVarint(payload, servers.size());
    int64_t lastMs = firstMs;
    uint8_t encoded[HistoryCodec::kMaxSampleBytes];
    for (size_t i = 0; i < servers.size(); ++i) {
        HistoryCodec::PutVarint(payload, servers[i].size());
        payload.append(servers[i]);
        HistoryCodec::PutVarint(payload, samples[i].size());
        // Each server restarts from State(firstMs), as DecodePayload does, so the decoder rounds
        // against the same base.
        HistoryCodec::State state(firstMs);
        for (const HistorySample& s : samples[i])
            payload.append(reinterpret_cast<const char*>(encoded), HistoryCodec::Encode(s, state, encoded));
        // The times as they read back, which may lie a little past the given ones.
        lastMs = std::max(lastMs, state.timeMs);
    }

    return FrameOf(payload, firstMs, lastMs);
}

std::string FrameOf(std::string_view payload, int64_t firstMs, int64_t lastMs) {
    std::string frame;
    frame.reserve(kFrameOverhead + payload.size());
    frame.append(kMagic);
    PutU32(frame, uint32_t(payload.size()));
    PutI64(frame, firstMs);
    PutI64(frame, lastMs);
    frame.append(payload);
    // The checksum is computed before it is appended, so it never covers itself.
    PutU32(frame, HistoryCodec::Crc32(frame.data() + kMagic.size(), frame.size() - kMagic.size()));
    return frame;
}

void EncodeFrames(const HistoryStore::Unsaved* begin, const HistoryStore::Unsaved* end, size_t limit,
                  std::vector<std::string>& frames) {
    std::string frame = EncodeFrame(begin, end);
    // A single entry cannot be split, so its frame is kept even when it is larger than limit.
    if (frame.size() <= limit || end - begin < 2) {
        frames.push_back(std::move(frame));
        return;
    }
    // Five entries split as two and three; the earlier half is encoded first, so the frames keep
    // the entries' order.
    const HistoryStore::Unsaved* middle = begin + (end - begin) / 2;
    EncodeFrames(begin, middle, limit, frames);
    EncodeFrames(middle, end, limit, frames);
}

}  // namespace HistoryFrames
