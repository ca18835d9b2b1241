#pragma once

// The history file's frames, shared by its readers and its writer alone: the
// primitives over bytes, with no file in them.

#include "history/HistoryCodec.h"
#include "history/HistorySample.h"
#include "history/HistoryStore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file: the header line, then frames, each
//
//   "KRHF"        magic
//   u32           payload length (little-endian, as every number here)
//   i64, i64      the first and the last sample time in the frame, ms
//   payload       varint server count; per server: varint key length, the key
//                 (its address text), varint sample count, the samples
//                 (HistoryCodec, each server's first against State(first time))
//   u32           CRC-32 of all after the magic: length, times and payload,
//                 so that no changed byte of a frame goes unseen
namespace HistoryFrames {

inline constexpr std::string_view kHeader = "KordaxRarizu history 1\n";
inline constexpr std::string_view kMagic = "KRHF";
inline constexpr size_t kFrameHeadBytes = 4 + 4 + 8 + 8;
inline constexpr size_t kFrameTailBytes = 4;
inline constexpr size_t kFrameOverhead = kFrameHeadBytes + kFrameTailBytes;
// No writer makes a frame this large: a length above it is no frame's.
inline constexpr uint32_t kMaxPayloadBytes = 1u << 30;

uint64_t GetLE(const char* p, int bytes);

struct Frame {
    size_t start = 0, end = 0;  // in the file
    int64_t firstMs = 0, lastMs = 0;
    std::string_view payload;
};

// The frame at `at` when its magic and length are right and it lies wholly
// within the bytes; its checksum is not looked at.
bool FrameAt(std::string_view bytes, size_t at, Frame& frame);

// Whether the frame's checksum fits its bytes.
bool ChecksumFits(std::string_view bytes, const Frame& frame);

// Walks the frames after the header, handing each to `take` until one is not
// whole or `take` refuses it; returns where the whole part ends.
template <class Take>
size_t WalkFrames(std::string_view bytes, bool& damaged, Take&& take) {
    damaged = false;
    if (bytes.substr(0, kHeader.size()) != kHeader) {
        damaged = !bytes.empty();
        return 0;
    }
    size_t at = kHeader.size();
    Frame frame;
    while (at < bytes.size()) {
        if (!FrameAt(bytes, at, frame) || !take(frame)) {
            damaged = true;
            break;
        }
        at = frame.end;
    }
    return at;
}

// Decodes a frame's payload, giving each server's samples at or after
// sinceMs to the list that target(key) names (nullptr: only checked). False
// when the payload is not whole; the lists may then hold part of it.
template <class Target>
bool DecodePayload(const Frame& frame, int64_t sinceMs, Target&& target) {
    const auto* at = reinterpret_cast<const uint8_t*>(frame.payload.data());
    const uint8_t* const end = at + frame.payload.size();
    uint64_t servers = 0;
    // Every count is checked against the bytes left, so hostile counts cannot
    // make anything large: a server takes two bytes at least, a sample one.
    if (!HistoryCodec::GetVarint(at, end, servers) || servers > uint64_t(end - at) / 2)
        return false;
    for (uint64_t i = 0; i < servers; ++i) {
        uint64_t keyLength = 0, count = 0;
        if (!HistoryCodec::GetVarint(at, end, keyLength) || keyLength > uint64_t(end - at))
            return false;
        const std::string_view key(reinterpret_cast<const char*>(at), size_t(keyLength));
        at += keyLength;
        if (!HistoryCodec::GetVarint(at, end, count) || count > uint64_t(end - at))
            return false;
        auto* samples = target(key);
        HistoryCodec::State state(frame.firstMs);
        HistorySample s;
        for (uint64_t k = 0; k < count; ++k) {
            if (!HistoryCodec::Decode(at, end, state, s) || s.timeMs > frame.lastMs)
                return false;
            if (samples && s.timeMs >= sinceMs)
                samples->push_back(s);
        }
    }
    return at == end;
}

// Decodes one frame, or leaves the lists as they were when it is not whole.
template <class Target>
bool TakeFrame(std::string_view bytes, const Frame& frame, int64_t sinceMs, Target&& target) {
    if (!ChecksumFits(bytes, frame))
        return false;
    std::vector<std::pair<std::vector<HistorySample>*, size_t>> touched;
    auto remembering = [&](std::string_view key) {
        std::vector<HistorySample>* samples = target(key);
        if (samples)
            touched.emplace_back(samples, samples->size());
        return samples;
    };
    if (DecodePayload(frame, sinceMs, remembering))
        return true;
    // Back to where the frame began, the first touch of a list last.
    for (auto it = touched.rbegin(); it != touched.rend(); ++it)
        it->first->resize(it->second);
    return false;
}

// Sorts a server's samples by time where the clock went back between frames.
void SortByTime(std::vector<HistorySample>& samples);

// A frame around a payload as it is: its head and its checksum.
std::string FrameOf(std::string_view payload, int64_t firstMs, int64_t lastMs);

// One frame of the entries (any servers, samples in time order per server).
std::string EncodeFrame(const HistoryStore::Unsaved* begin, const HistoryStore::Unsaved* end);

// The entries in frames of at most `limit` bytes where they can be split, so
// that what one call appends still fits a small file.
void EncodeFrames(const HistoryStore::Unsaved* begin, const HistoryStore::Unsaved* end, size_t limit,
                  std::vector<std::string>& frames);

}  // namespace HistoryFrames
