/*
 * Produces the game's fixed query and turns answers from bytes into a VexaAnswer and back.
 * Decoding works on a copy: it restores bit 0 of bytes 4 to 35 from the low-byte-first word at
 * offsets 0 to 3, then reads each field at its fixed offset. Encoding goes the other way:
 * LayOutVexaAnswer places the fields over seeded filler, and PackVexaAnswer moves those bits into
 * the word and inverts them. ReadPlayersText reads back the players text that decoding builds.
 */
#include "query/VexaAnswer.h"

#include "util/IntParse.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
constexpr char kQueryHex[] = "9C9103CB101014000D9C9A8542582944B7E1AC2B590828BE";

constexpr size_t kPackedFirst = 4;
constexpr size_t kPackedCount = 32;
constexpr size_t kMaxPlayersAt = 16;
constexpr size_t kPlayersAt = 20;
constexpr size_t kNameAt = 24;
constexpr size_t kNameSize = 15;
constexpr size_t kGameTypeAt = 248;
constexpr size_t kDedicatedAt = 252;
constexpr size_t kVersionThirdAt = 257;
constexpr size_t kVersionSecondAt = 258;
constexpr size_t kVersionFirstAt = 259;

// Only '0' to '9' and upper-case 'A' to 'F' give their value here.
uint8_t HexDigit(char c) {
    return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10);
}

// Each byte comes from two hex characters. sizeof counts the terminating zero, so 48 characters
// plus it give i = 0, 2, …, 46 and 24 bytes.
std::vector<uint8_t> BuildQuery() {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < sizeof kQueryHex; i += 2)
        bytes.push_back(static_cast<uint8_t>(HexDigit(kQueryHex[i]) << 4 | HexDigit(kQueryHex[i + 1])));
    return bytes;
}

// Byte 0 is the low byte, as PackVexaAnswer writes it.
uint32_t PackedWord(const uint8_t* answer) {
    return uint32_t(answer[0]) | uint32_t(answer[1]) << 8 | uint32_t(answer[2]) << 16 | uint32_t(answer[3]) << 24;
}

// As "%02d" writes it, without sprintf's cost for every answer.
std::string TwoDigits(uint8_t value) {
    return value < 10 ? std::string{'0', char('0' + value)} : std::to_string(value);
}
}  // namespace

const std::vector<uint8_t>& VexaQueryDatagram() {
    static const std::vector<uint8_t> query = BuildQuery();
    return query;
}

std::optional<VexaAnswer> DecodeVexaAnswer(const uint8_t* data, size_t size) {
    if (size != kVexaAnswerSize)
        return std::nullopt;
    std::array<uint8_t, kVexaAnswerSize> a;
    std::memcpy(a.data(), data, kVexaAnswerSize);

    // Bit i of the word becomes bit 0 of byte 4 + i, which undoes the inversion the packing
    // applied. The word's own four bytes are left as they are.
    const uint32_t word = PackedWord(a.data());
    for (size_t i = 0; i < kPackedCount; ++i)
        a[kPackedFirst + i] = static_cast<uint8_t>((a[kPackedFirst + i] & 0xFE) | ((word >> i) & 1));

    VexaAnswer answer;
    const auto* name = reinterpret_cast<const char*>(a.data() + kNameAt);
    // The name ends at its first zero byte or after 15 bytes, whichever comes first.
    answer.gameName.assign(name, ::strnlen(name, kNameSize));
    if (answer.gameName.empty())
        answer.gameName = "---";
    std::replace(answer.gameName.begin(), answer.gameName.end(), '&', ' ');

    answer.dedicated = a[kDedicatedAt] != 0;
    // A dedicated server counts itself among the players and the maximum.
    const int correction = answer.dedicated ? 1 : 0;
    // Example: a dedicated server with byte 20 = 9 and byte 16 = 17 gives "8/16".
    answer.players =
        std::to_string(int(a[kPlayersAt]) - correction) + "/" + std::to_string(int(a[kMaxPlayersAt]) - correction);
    answer.gameType = a[kGameTypeAt];
    answer.version =
        TwoDigits(a[kVersionFirstAt]) + "." + TwoDigits(a[kVersionSecondAt]) + "." + TwoDigits(a[kVersionThirdAt]);
    return answer;
}

bool ReadPlayersText(const std::string& text, int32_t& players, int32_t& maxPlayers) {
    const size_t slash = text.find('/');
    int32_t count = 0, most = 0;
    if (slash == std::string::npos || !TryStrToInt(text.substr(0, slash), count) ||
        !TryStrToInt(text.substr(slash + 1), most) || count < 0 || most < 0)
        return false;
    players = count;
    maxPlayers = most;
    return true;
}

std::optional<VexaAnswer> DecodeVexaAnswer(const std::vector<uint8_t>& datagram) {
    return DecodeVexaAnswer(datagram.data(), datagram.size());
}

std::vector<uint8_t> LayOutVexaAnswer(const VexaServerState& state, uint32_t seed) {
    std::vector<uint8_t> a(kVexaAnswerSize);
    // A small linear congruential filler: different per seed, never all zeros.
    uint32_t x = seed * 2654435761u + 12345u;
    // Bit 0 is set in every filler byte, so no filler byte is zero and the flag and name
    // terminator must be written explicitly.
    for (uint8_t& b : a) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16) | 0x01;
    }

    const size_t nameSize = std::min(state.name.size(), kNameSize);
    std::memcpy(a.data() + kNameAt, state.name.data(), nameSize);
    // A 15-byte name fills its field with no terminator, and the decoder's 15-byte limit stops it
    // there.
    if (nameSize < kNameSize)
        a[kNameAt + nameSize] = 0;

    const int extra = state.dedicated ? 1 : 0;
    // The dedicated extra is added before the clamp: 255 players plus one still writes 255.
    a[kPlayersAt] = static_cast<uint8_t>(std::min(255, state.players + extra));
    a[kMaxPlayersAt] = static_cast<uint8_t>(std::min(255, state.maxPlayers + extra));
    a[kGameTypeAt] = state.gameType;
    // Any non-zero byte means dedicated; the filler's odd byte says so as well as 1 would.
    if (!state.dedicated)
        a[kDedicatedAt] = 0;
    a[kVersionFirstAt] = state.version[0];
    a[kVersionSecondAt] = state.version[1];
    a[kVersionThirdAt] = state.version[2];
    return a;
}

std::vector<uint8_t> PackVexaAnswer(std::vector<uint8_t> plain) {
    // An image this short cannot hold the word and the 32 bytes it covers, so it comes back
    // unpacked.
    if (plain.size() < kPackedFirst + kPackedCount)
        return plain;
    uint32_t word = 0;
    for (size_t i = 0; i < kPackedCount; ++i) {
        uint8_t& b = plain[kPackedFirst + i];
        word |= uint32_t(b & 1) << i;
        b ^= 1;
    }
    for (size_t i = 0; i < 4; ++i)
        plain[i] = static_cast<uint8_t>(word >> (8 * i));
    return plain;
}
