#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The game's UDP query and its answer, as bytes: the fixed 24-byte query, the
// reading of a 264-byte answer, and (for the simulator and the tests) the
// writing of one. No sockets here.

constexpr size_t kVexaQuerySize = 24;
constexpr size_t kVexaAnswerSize = 264;

// The query every server is sent, unchanged.
const std::vector<uint8_t>& VexaQueryDatagram();

// What an answer carries, in the form the server entry takes it: the name
// before the entry's own cleaning (already "---" when empty, "&" made spaces),
// the players text, the raw game type code, the flag and the version text.
struct VexaAnswer {
    std::string gameName;
    std::string players;
    uint8_t gameType = 0;
    bool dedicated = false;
    std::string version;
};

// The players text of an answer ("12/16") as its two counts; false for a text
// that does not read as two counts of at least zero.
bool ReadPlayersText(const std::string& text, int32_t& players, int32_t& maxPlayers);

// Reads an answer datagram; anything not exactly 264 bytes long is none.
std::optional<VexaAnswer> DecodeVexaAnswer(const uint8_t* data, size_t size);
std::optional<VexaAnswer> DecodeVexaAnswer(const std::vector<uint8_t>& datagram);

// A server's state as a simulated server reports it.
struct VexaServerState {
    std::string name;  // at most 15 bytes go out
    uint8_t players = 0;
    uint8_t maxPlayers = 0;
    uint8_t gameType = 0;
    bool dedicated = false;
    uint8_t version[3] = {1, 0, 0};  // first, second, third part
};

// The plain 264-byte image of an answer: fields at their offsets, every other
// byte filled from seed so that readers cannot lean on zeros.
std::vector<uint8_t> LayOutVexaAnswer(const VexaServerState& state, uint32_t seed = 0);

// The wire form of a plain image: bit 0 of bytes 4 to 35 goes into the word at
// offsets 0 to 3 (low byte first) and is inverted in place, so only a reader
// that restores it sees the fields right.
std::vector<uint8_t> PackVexaAnswer(std::vector<uint8_t> plain);

inline std::vector<uint8_t> EncodeVexaAnswer(const VexaServerState& state, uint32_t seed = 0) {
    return PackVexaAnswer(LayOutVexaAnswer(state, seed));
}
