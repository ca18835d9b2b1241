#pragma once

// Inside the history library only: the byte form of samples that the rings
// keep in memory and the history file keeps in its frames, and the small
// number encodings both use.

#include "history/HistorySample.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace HistoryCodec {

// One sample, against the state left by the sample before it in the same
// chunk or frame (the first against State(base), base being the chunk's or
// frame's first time):
//
//   byte 0       bits 0-2: the parts present: 1 echo series, 2 timed query, 4 players;
//                bits 3-7: the time step since the state's time in tenths of a
//                second, 0-30; 31: the step follows as a varint
//   [varint]     the step, when bits 3-7 are 31
//   series       loss byte, 0-100; below 100 three varints follow:
//                zigzag(avg - state avg), avg - min, max - avg.
//                At 100 the series has no times.
//   query        varint (code << 1 | same), code 0: the query was lost, else
//                zigzag(queryMs - state queryMs) + 1; same = 1 says the players
//                are those of the state (only with the players part present,
//                and only when the state knows players)
//   players      unless `same` was set: varint players, varint maxPlayers + 1
//                (0: the most it takes is unknown)
//
// Varints are unsigned LEB128; zigzag maps 0, -1, 1, -2 ... to 0, 1, 2, 3 ...
// The state holds the decoded time, so each step is rounded against what the
// reader will see and rounding never adds up: a time reads back within 50 ms.
// A query answered at the two-second refresh with unchanged players takes two
// bytes. Players come only with the samples that carry them; a sample without
// the players part reads back without players.

// The values each sample is encoded against: the decoded time and the last
// average, query time and players of the same chunk or frame.
struct State {
    explicit State(int64_t baseMs = 0) : timeMs(baseMs) {}
    int64_t timeMs;
    int32_t icmpAvg = 0;
    int32_t queryMs = 0;
    int32_t players = HistorySample::kNone;
    int32_t maxPlayers = HistorySample::kNone;
};

// The most bytes one sample takes.
constexpr size_t kMaxSampleBytes = 40;

// The sample as it is stored and read back (its time aside): values clamped
// into their bounds, a series of which no echo came back at 100 % loss
// without times, min <= avg <= max, and no maximum without players.
HistorySample Normalized(const HistorySample& sample);

// Writes a normalised sample into out (kMaxSampleBytes at least) and returns
// its length. A time before the state's is taken as the state's.
size_t Encode(const HistorySample& normalized, State& state, uint8_t* out);

// Reads one sample at `at`, moving past it; false (at, state and sample then
// undefined) when the bytes are not one whole sample of valid values.
bool Decode(const uint8_t*& at, const uint8_t* end, State& state, HistorySample& sample);

// Unsigned LEB128.
void PutVarint(std::string& out, uint64_t value);
size_t PutVarint(uint8_t* out, uint64_t value);
bool GetVarint(const uint8_t*& at, const uint8_t* end, uint64_t& value);

// CRC-32 as zlib and PNG compute it (polynomial 0xEDB88320).
uint32_t Crc32(const void* data, size_t size);

}  // namespace HistoryCodec
