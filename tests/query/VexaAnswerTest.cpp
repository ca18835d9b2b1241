/*
 * Checks the Vexa query and answer format: the fixed query datagram, the one answer size accepted,
 * how each field of a decoded answer is read from its byte offsets, how a packed word scrambles
 * low bits, and that encoding then decoding gives back every field. Plain builds an unscrambled
 * image and sets raw bytes in it, and Decode packs that image before decoding it, so cases can be
 * written as plain offsets and values. ReadPlayersText is checked for the PLAYERS/MAX text it
 * accepts.
 */
#include "query/VexaAnswer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// A plain image (fields in place, filler elsewhere) with some bytes changed.
std::vector<uint8_t> Plain(std::initializer_list<std::pair<size_t, uint8_t>> bytes, const std::string& name = "Base") {
    VexaServerState state;
    state.name = name;
    std::vector<uint8_t> a = LayOutVexaAnswer(state, 7);
    // LayOutVexaAnswer gives the unscrambled layout, so the offsets set here are the ones the
    // decoder reads once Decode has packed the image.
    for (const auto& [at, value] : bytes)
        a[at] = value;
    return a;
}

VexaAnswer Decode(const std::vector<uint8_t>& plain) {
    const auto answer = DecodeVexaAnswer(PackVexaAnswer(plain));
    EXPECT_TRUE(answer.has_value());
    // value_or keeps a failed decode from throwing; the EXPECT above has already reported it, and
    // the default answer then fails the field checks.
    return answer.value_or(VexaAnswer{});
}
}  // namespace

TEST(VexaAnswerTest, QueryIsTheFixedTwentyFourBytes) {
    // Compared byte for byte; its length, 24, is also what the protocol tests expect a peer to
    // receive as a query.
    const std::vector<uint8_t> expected{0x9C, 0x91, 0x03, 0xCB, 0x10, 0x10, 0x14, 0x00, 0x0D, 0x9C, 0x9A, 0x85,
                                        0x42, 0x58, 0x29, 0x44, 0xB7, 0xE1, 0xAC, 0x2B, 0x59, 0x08, 0x28, 0xBE};
    EXPECT_EQ(VexaQueryDatagram(), expected);
}

TEST(VexaAnswerTest, OnlyDatagramsOfExactly264BytesAreAnswers) {
    const std::vector<uint8_t> good = EncodeVexaAnswer(VexaServerState{});
    ASSERT_TRUE(DecodeVexaAnswer(good));
    for (const size_t size : {size_t(0), size_t(1), size_t(24), size_t(263), size_t(265), size_t(300), size_t(8192)}) {
        std::vector<uint8_t> d = good;
        // Growing pads with 0x41 and shrinking cuts, so only the length differs from a good
        // answer; 24, the query's own size, is among those refused.
        d.resize(size, 0x41);
        EXPECT_FALSE(DecodeVexaAnswer(d)) << size;
    }
}

TEST(VexaAnswerTest, FieldsAreReadAsTheListShowsThem) {
    struct Case {
        const char* what;
        std::vector<uint8_t> plain;
        std::string name, players, version;
        uint8_t type;
        bool dedicated;
    };
    // As the cases show, byte 20 gives the players and byte 16 the maximum; when byte 252 is
    // nonzero (1 or 0x80 here) each is one less, so 5 and 16 read 4/15 and 0 reads -1. Version
    // bytes are printed last first with at least two digits: 3, 2, 1 at 257 to 259 give 01.02.03.
    const Case cases[] = {
        {"dedicated takes one off each player number", Plain({{20, 5}, {16, 16}, {252, 1}}), "Base", "4/15",
         "01.00.00", 0, true},
        {"not dedicated reads them as they are", Plain({{20, 5}, {16, 16}, {252, 0}}), "Base", "5/16", "01.00.00", 0,
         false},
        {"a zero player byte of a dedicated server is -1", Plain({{20, 0}, {16, 0}, {252, 0x80}}), "Base", "-1/-1",
         "01.00.00", 0, true},
        {"version bytes 3, 2, 1 at 257 to 259", Plain({{257, 3}, {258, 2}, {259, 1}}), "Base", "0/0", "01.02.03", 0,
         false},
        {"version of zeros", Plain({{257, 0}, {258, 0}, {259, 0}}), "Base", "0/0", "00.00.00", 0, false},
        {"three digits stay three", Plain({{257, 255}, {258, 9}, {259, 123}}), "Base", "0/0", "123.09.255", 0, false},
        {"empty name", Plain({}, ""), "---", "0/0", "01.00.00", 0, false},
        {"ampersands become spaces", Plain({}, "A&B&&"), "A B  ", "0/0", "01.00.00", 0, false},
        {"a lone ampersand is a space, not empty", Plain({}, "&"), " ", "0/0", "01.00.00", 0, false},
        {"15 bytes taken whole, byte 39 never", Plain({{39, 'X'}}, "ABCDEFGHIJKLMNO"), "ABCDEFGHIJKLMNO", "0/0",
         "01.00.00", 0, false},
        {"game type code as it comes", Plain({{248, 200}}), "Base", "0/0", "01.00.00", 200, false},
    };
    for (const Case& c : cases) {
        const VexaAnswer a = Decode(c.plain);
        EXPECT_EQ(a.gameName, c.name) << c.what;
        EXPECT_EQ(a.players, c.players) << c.what;
        EXPECT_EQ(a.version, c.version) << c.what;
        EXPECT_EQ(a.gameType, c.type) << c.what;
        EXPECT_EQ(a.dedicated, c.dedicated) << c.what;
    }
}

// Written by hand, not by the encoder: the word's bit i becomes bit 0 of byte 4 + i.
TEST(VexaAnswerTest, LowBitsComeFromThePackedWord) {
    // Byte 3 set to 1 is bit 24 of the word, so the word is read from bytes 0 to 3 with byte 0
    // lowest.
    std::vector<uint8_t> wire(kVexaAnswerSize, 0);
    wire[3] = 0x01;  // only bit 24 set: byte 28 gets bit 0 = 1, every other byte of 4-35 gets 0
    std::memcpy(wire.data() + 24, "ABCDEFGHIJKLMNO", 15);
    wire[20] = 5;   // bit 0 cleared: 4
    wire[16] = 17;  // bit 0 cleared: 16
    const auto a = DecodeVexaAnswer(wire);
    ASSERT_TRUE(a);
    // Bytes 24-35 lose or keep bit 0 by the word; 36-38 ("MNO") are never touched.
    EXPECT_EQ(a->gameName, "@BBDEFFHHJJLMNO");
    // Byte 252 is zero, so the server is not dedicated and the cleared 4 and 16 are printed as
    // they are.
    EXPECT_EQ(a->players, "4/16");

    // A zero made odd by scrambling reads as a zero again: the name ends there.
    VexaServerState state;
    state.name = "Ab";
    const auto packed = EncodeVexaAnswer(state);
    // With this state the encoder sets bit 0 of byte 24 and of the zero ending the name at 26;
    // decoding clears both again, so the name still stops after two letters.
    EXPECT_EQ(packed[24], 'A' ^ 1);
    EXPECT_EQ(packed[26], 1);
    EXPECT_EQ(DecodeVexaAnswer(packed)->gameName, "Ab");
}

TEST(VexaAnswerTest, EncoderRoundTripsEveryField) {
    VexaServerState s;
    s.name = "Kordax & Co";
    s.players = 7;
    s.maxPlayers = 32;
    s.gameType = 5;
    s.dedicated = true;
    s.version[0] = 2;
    s.version[1] = 10;
    s.version[2] = 4;
    // Each seed packs the bytes differently, yet every field decodes the same; the ampersand and
    // the spaces around it become three spaces.
    for (const uint32_t seed : {0u, 1u, 40000u}) {
        const auto a = DecodeVexaAnswer(EncodeVexaAnswer(s, seed));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->gameName, "Kordax   Co");
        EXPECT_EQ(a->players, "7/32");
        EXPECT_EQ(a->gameType, 5);
        EXPECT_TRUE(a->dedicated);
        EXPECT_EQ(a->version, "02.10.04");
    }
}

TEST(VexaAnswerTest, PlayersTextReadsAsTwoCountsOrNotAtAll) {
    const struct {
        const char* text;
        bool reads;
        int32_t players, most;
    } cases[] = {
        {"12/16", true, 12, 16}, {"0/0", true, 0, 0},  {"-1/15", false, 0, 0},
        {"3", false, 0, 0},      {"3/", false, 0, 0},  {"a/16", false, 0, 0},
    };
    // Both outputs start at -7, so a refused text is shown to leave them untouched; a negative
    // count or a missing part is refused.
    for (const auto& c : cases) {
        int32_t players = -7, most = -7;
        EXPECT_EQ(ReadPlayersText(c.text, players, most), c.reads) << c.text;
        EXPECT_EQ(players, c.reads ? c.players : -7) << c.text;
        EXPECT_EQ(most, c.reads ? c.most : -7) << c.text;
    }
}
