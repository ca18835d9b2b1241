/*
 * Packs history samples into a compact byte stream, storing each sample as a change from a running
 * State. Encode and Decode must see the same samples in the same order from the same starting
 * State. A head byte carries flags for the echo, query and players parts and the time step in
 * tenths of a second; the parts follow as varints, with signed deltas zigzag-coded. Decode checks
 * every bound, so damaged bytes fail instead of giving out-of-range values. Crc32 computes
 * standard CRC-32.
 */
#include "history/HistoryCodec.h"

#include <algorithm>
#include <array>
#include <limits>

namespace HistoryCodec {

namespace {
constexpr int kIcmpPart = 1;
constexpr int kQueryPart = 2;
constexpr int kPlayersPart = 4;
// The head byte's five step bits hold steps 0 to 30 directly; 31 means the step follows as a
// varint.
constexpr unsigned kLongStep = 31;
constexpr uint64_t kStepMs = 100;  // times are kept to a tenth of a second

int32_t ClampMs(int32_t ms) {
    return std::clamp(ms, 0, kHistoryMaxMs);
}

// Small magnitudes stay small: 0, -1, 1 and -2 become 0, 1, 2 and 3, and -5 becomes 9.
uint64_t ZigZag(int64_t v) {
    return (uint64_t(v) << 1) ^ uint64_t(v >> 63);
}

int64_t UnZigZag(uint64_t v) {
    return int64_t(v >> 1) ^ -int64_t(v & 1);
}

// A value read from a delta must fall within its bounds, or the bytes are not ours.
bool InRange(int64_t v, int64_t high) {
    return v >= 0 && v <= high;
}
}  // namespace

// The echo average is kept only when the loss is below 100 and the average is known. Min is held
// at or below the average and max at or above it; any other echo is stored as total loss.
// maxPlayers is dropped when players is unknown.
HistorySample Normalized(const HistorySample& s) {
    constexpr int32_t kNone = HistorySample::kNone;
    HistorySample n;
    n.timeMs = s.timeMs;
    if (s.icmpLoss != kNone) {
        n.icmpLoss = std::clamp(s.icmpLoss, 0, 100);
        // Without an average no echo came back, whatever the loss said.
        if (n.icmpLoss < 100 && s.icmpAvg >= 0) {
            n.icmpAvg = ClampMs(s.icmpAvg);
            n.icmpMin = s.icmpMin >= 0 ? std::min(ClampMs(s.icmpMin), n.icmpAvg) : n.icmpAvg;
            n.icmpMax = s.icmpMax >= 0 ? std::max(ClampMs(s.icmpMax), n.icmpAvg) : n.icmpAvg;
        } else {
            n.icmpLoss = 100;
        }
    }
    if (s.queryMs != kNone)
        n.queryMs = s.queryMs == HistorySample::kQueryLost ? s.queryMs : ClampMs(s.queryMs);
    if (s.players != kNone) {
        n.players = std::clamp(s.players, 0, kHistoryMaxPlayers);
        if (s.maxPlayers != kNone)
            n.maxPlayers = std::clamp(s.maxPlayers, 0, kHistoryMaxPlayers);
    }
    return n;
}

// Seven bits per byte, low bits first, with the high bit set on every byte but the last: 300
// writes 0xAC 0x02. A 64-bit value takes at most ten bytes.
size_t PutVarint(uint8_t* out, uint64_t value) {
    size_t n = 0;
    while (value >= 0x80) {
        out[n++] = uint8_t(value | 0x80);
        value >>= 7;
    }
    out[n++] = uint8_t(value);
    return n;
}

void PutVarint(std::string& out, uint64_t value) {
    uint8_t bytes[10];
    out.append(reinterpret_cast<const char*>(bytes), PutVarint(bytes, value));
}

// Advances at past the bytes read. Fails if the input runs out before a final byte or the value
// goes past 64 bits.
bool GetVarint(const uint8_t*& at, const uint8_t* end, uint64_t& value) {
    value = 0;
    for (unsigned shift = 0; at < end; shift += 7) {
        const uint8_t b = *at++;
        // The tenth byte may carry only the top bit of 64.
        if (shift == 63 && b > 1)
            return false;
        value |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return true;
        if (shift == 63)
            return false;
    }
    return false;
}

// The loss goes out as one byte and min and max as unsigned gaps from the average. Decode accepts
// these only within the ranges Normalized gives.
size_t Encode(const HistorySample& s, State& state, uint8_t* out) {
    // The step in tenths, rounded to the nearest, never before the state's
    // time and never past the largest time there is.
    uint64_t step = 0;
    if (s.timeMs > state.timeMs) {
        const uint64_t diff = uint64_t(s.timeMs) - uint64_t(state.timeMs);
        step = diff / kStepMs;
        const uint64_t room = (uint64_t(std::numeric_limits<int64_t>::max()) - uint64_t(state.timeMs)) / kStepMs;
        // Rounds half up: a 1250 ms gap gives 12 tenths, then 13.
        if (diff % kStepMs >= kStepMs / 2 && step < room)
            ++step;
    }
    // The state takes the rounded time, so the next step is measured from the time Decode will
    // see, and rounding errors do not add up.
    state.timeMs = int64_t(uint64_t(state.timeMs) + step * kStepMs);

    const bool playersSame = s.HasQuery() && s.HasPlayers() && state.players != HistorySample::kNone &&
                             s.players == state.players && s.maxPlayers == state.maxPlayers;
    const unsigned parts =
        (s.HasIcmp() ? kIcmpPart : 0) | (s.HasQuery() ? kQueryPart : 0) | (s.HasPlayers() ? kPlayersPart : 0);
    size_t n = 1;
    if (step < kLongStep) {
        // For example, step 12 with echo and query (parts 3) gives a head byte of 3 | 12<<3 = 99.
        out[0] = uint8_t(parts | step << 3);
    } else {
        out[0] = uint8_t(parts | kLongStep << 3);
        n += PutVarint(out + n, step);
    }
    if (s.HasIcmp()) {
        out[n++] = uint8_t(s.icmpLoss);
        if (s.icmpLoss < 100) {
            n += PutVarint(out + n, ZigZag(int64_t(s.icmpAvg) - state.icmpAvg));
            n += PutVarint(out + n, uint64_t(s.icmpAvg - s.icmpMin));
            n += PutVarint(out + n, uint64_t(s.icmpMax - s.icmpAvg));
            state.icmpAvg = s.icmpAvg;
        }
    }
    if (s.HasQuery()) {
        uint64_t code = 0;
        if (s.queryMs != HistorySample::kQueryLost) {
            // Code 0 means a lost query, so deltas are shifted up by one. A query at 35 ms after
            // one at 40 gives ZigZag(-5)+1 = 10, which is sent as 10<<1 plus the same-players bit.
            code = ZigZag(int64_t(s.queryMs) - state.queryMs) + 1;
            state.queryMs = s.queryMs;
        }
        n += PutVarint(out + n, code << 1 | (playersSame ? 1 : 0));
    }
    if (s.HasPlayers() && !playersSame) {
        n += PutVarint(out + n, uint64_t(s.players));
        // maxPlayers is shifted up by one so that -1 is written as 0.
        n += PutVarint(out + n, uint64_t(int64_t(s.maxPlayers) + 1));
        state.players = s.players;
        state.maxPlayers = s.maxPlayers;
    }
    return n;
}

bool Decode(const uint8_t*& at, const uint8_t* end, State& state, HistorySample& s) {
    if (at >= end)
        return false;
    const unsigned head = *at++;
    const unsigned parts = head & 7;
    uint64_t step = head >> 3;
    if (step == kLongStep && !GetVarint(at, end, step))
        return false;
    // Rejects a step that would push the time past the largest int64.
    if (step > (uint64_t(std::numeric_limits<int64_t>::max()) - uint64_t(state.timeMs)) / kStepMs)
        return false;
    state.timeMs = int64_t(uint64_t(state.timeMs) + step * kStepMs);
    s = HistorySample();
    s.timeMs = state.timeMs;

    uint64_t v = 0;
    if (parts & kIcmpPart) {
        if (at >= end || *at > 100)
            return false;
        s.icmpLoss = *at++;
        if (s.icmpLoss < 100) {
            uint64_t below = 0, above = 0;
            // After zigzag, two in-range averages differ by at most twice the maximum, so a larger
            // delta is refused before it is added. Average, min and max must then all lie in
            // 0..kHistoryMaxMs.
            if (!GetVarint(at, end, v) || v > uint64_t(2) * kHistoryMaxMs || !GetVarint(at, end, below) ||
                !GetVarint(at, end, above))
                return false;
            const int64_t avg = state.icmpAvg + UnZigZag(v);
            if (!InRange(avg, kHistoryMaxMs) || below > uint64_t(avg) || above > uint64_t(kHistoryMaxMs - avg))
                return false;
            s.icmpAvg = state.icmpAvg = int32_t(avg);
            s.icmpMin = int32_t(avg - int64_t(below));
            s.icmpMax = int32_t(avg + int64_t(above));
        }
    }
    bool playersSame = false;
    if (parts & kQueryPart) {
        if (!GetVarint(at, end, v) || v > uint64_t(8) * kHistoryMaxMs + 3)
            return false;
        playersSame = v & 1;
        const uint64_t code = v >> 1;
        if (code == 0) {
            s.queryMs = HistorySample::kQueryLost;
        } else {
            const int64_t ms = state.queryMs + UnZigZag(code - 1);
            if (!InRange(ms, kHistoryMaxMs))
                return false;
            s.queryMs = state.queryMs = int32_t(ms);
        }
    }
    if (playersSame) {
        // A same-players flag needs the players part and players already known in the state.
        if (!(parts & kPlayersPart) || state.players == HistorySample::kNone)
            return false;
        s.players = state.players;
        s.maxPlayers = state.maxPlayers;
    } else if (parts & kPlayersPart) {
        uint64_t players = 0, most = 0;
        if (!GetVarint(at, end, players) || !GetVarint(at, end, most) || players > uint64_t(kHistoryMaxPlayers) ||
            most > uint64_t(kHistoryMaxPlayers) + 1)
            return false;
        s.players = state.players = int32_t(players);
        s.maxPlayers = state.maxPlayers = int32_t(most) - 1;
    }
    return true;
}

namespace {
// Eight tables, so that eight bytes are taken per step.
struct CrcTables {
    // t[0][i] is the CRC of byte i under the reflected polynomial 0xEDB88320. t[k][i] is the CRC
    // of byte i followed by k zero bytes, which lets one step fold in eight bytes.
    std::array<std::array<uint32_t, 256>, 8> t{};
    CrcTables() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (size_t k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};
}  // namespace

// Each of the eight bytes looks up the table for the number of bytes still after it, with the
// running CRC xored into the first four. Leftover bytes go one at a time. The tables are built
// once, on the first call.
uint32_t Crc32(const void* data, size_t size) {
    static const CrcTables tables;
    const auto& t = tables.t;
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t c = 0xFFFFFFFFu;
    for (; size >= 8; size -= 8, p += 8) {
        const uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        const uint32_t hi = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
            t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    while (size--)
        c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace HistoryCodec
