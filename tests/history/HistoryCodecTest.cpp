// The sample codec: every kind of sample comes back as stored (clamped,
// times to the tenth of a second), the common ones are as small as the
// memory budget needs, and bytes that are not a sample are refused.
#include "HistoryTesting.h"
#include "history/HistoryCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {
// Normalizes and encodes each sample in order through one State started at baseMs, so a sample's
// bytes may depend on the ones before it; only the byte count Encode returns is copied out of the
// scratch buffer of kMaxSampleBytes.
std::string EncodeAll(const std::vector<HistorySample>& samples, int64_t baseMs) {
    HistoryCodec::State state(baseMs);
    std::string bytes;
    uint8_t encoded[HistoryCodec::kMaxSampleBytes];
    for (const HistorySample& s : samples)
        bytes.append(reinterpret_cast<const char*>(encoded),
                     HistoryCodec::Encode(HistoryCodec::Normalized(s), state, encoded));
    return bytes;
}

// Must be given the same baseMs as EncodeAll and walk the bytes in the same order, since its State
// is rebuilt sample by sample; Decode moves `at` past what it read.
std::vector<HistorySample> DecodeAll(const std::string& bytes, int64_t baseMs) {
    HistoryCodec::State state(baseMs);
    std::vector<HistorySample> samples;
    const auto* at = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint8_t* end = at + bytes.size();
    HistorySample s;
    while (at < end) {
        // On a refusal it records a failure and stops, so the caller gets a short vector that its
        // size check then catches.
        if (!HistoryCodec::Decode(at, end, state, s)) {
            ADD_FAILURE() << "the encoder's own bytes did not decode after " << samples.size() << " samples";
            break;
        }
        samples.push_back(s);
    }
    return samples;
}
}  // namespace

// One stream, so that each sample is also a delta against the one before.
TEST(HistoryCodecTest, SamplesComeBackAsStored) {
    constexpr int64_t kDay = 24 * 3600 * 1000;
    // Each case pairs what is handed to the encoder with what must come back; all cases form one
    // stream, so a case's stored form can depend on the cases before it.
    const struct {
        const char* what;
        HistorySample given;
        // Times come back to the tenth of a second (kT0 + 2049 gives kT0 + 2000, kT0 + 4051 gives
        // kT0 + 4100); a time before the newest takes the newest's time; times are clamped to
        // 600000 and player counts to 65535.
        HistorySample stored;
    } cases[] = {
        {"every part",
         {.timeMs = kT0, .icmpLoss = 0, .icmpMin = 38, .icmpAvg = 40, .icmpMax = 45, .queryMs = 41, .players = 12,
          .maxPlayers = 32},
         {.timeMs = kT0, .icmpLoss = 0, .icmpMin = 38, .icmpAvg = 40, .icmpMax = 45, .queryMs = 41, .players = 12,
          .maxPlayers = 32}},
        {"same players, 49 ms late", QuerySample(kT0 + 2049, 43, 12, 32), QuerySample(kT0 + 2000, 43, 12, 32)},
        {"lost query, 51 ms late", QuerySample(kT0 + 4051, kLost), QuerySample(kT0 + 4100, kLost)},
        {"same players after a sample without", QuerySample(kT0 + 6100, 600, 12, 32),
         QuerySample(kT0 + 6100, 600, 12, 32)},
        {"players changed, query faster", QuerySample(kT0 + 6100, 5, 13, 32), QuerySample(kT0 + 6100, 5, 13, 32)},
        {"players, maximum unknown", QuerySample(kT0 + 9100, 40, 7), QuerySample(kT0 + 9100, 40, 7)},
        {"every echo lost", IcmpSample(kT0 + 12200, 100, kNone, kNone, kNone),
         IcmpSample(kT0 + 12200, 100, kNone, kNone, kNone)},
        {"part lost", IcmpSample(kT0 + 12300, 25, 0, 0, 600000), IcmpSample(kT0 + 12300, 25, 0, 0, 600000)},
        {"no part at all, step of 31 tenths", HistorySample{.timeMs = kT0 + 15400}, HistorySample{.timeMs = kT0 + 15400}},
        {"a day later", QuerySample(kT0 + kDay, 0, 0, 0), QuerySample(kT0 + kDay, 0, 0, 0)},
        {"before the newest: stored at its time", QuerySample(kT0, 70), QuerySample(kT0 + kDay, 70)},
        {"clamped high",
         {.timeMs = kT0 + kDay, .icmpLoss = 99, .icmpMin = 700000, .icmpAvg = 800000, .icmpMax = 900000,
          .queryMs = 1000000, .players = 70000, .maxPlayers = 99999},
         {.timeMs = kT0 + kDay, .icmpLoss = 99, .icmpMin = 600000, .icmpAvg = 600000, .icmpMax = 600000,
          .queryMs = 600000, .players = 65535, .maxPlayers = 65535}},
        {"clamped low", HistorySample{.timeMs = kT0 + kDay, .icmpLoss = -7, .icmpAvg = 10, .queryMs = -9, .players = -3,
                                      .maxPlayers = -4},
         HistorySample{.timeMs = kT0 + kDay, .icmpLoss = 0, .icmpMin = 10, .icmpAvg = 10, .icmpMax = 10, .queryMs = 0,
                       .players = 0, .maxPlayers = 0}},
        {"loss over 100: no times", IcmpSample(kT0 + kDay, 150, 1, 2, 3), IcmpSample(kT0 + kDay, 100, kNone, kNone, kNone)},
        {"no average: every echo lost", IcmpSample(kT0 + kDay, 50, 10, kNone, 30),
         IcmpSample(kT0 + kDay, 100, kNone, kNone, kNone)},
        {"min and max put around the average", IcmpSample(kT0 + kDay, 0, 50, 40, 30), IcmpSample(kT0 + kDay, 0, 40, 40, 40)},
        {"a maximum without players is dropped", HistorySample{.timeMs = kT0 + kDay, .maxPlayers = 16},
         HistorySample{.timeMs = kT0 + kDay}},
    };
    std::vector<HistorySample> given;
    for (const auto& c : cases)
        given.push_back(c.given);
    // Both ends start from kT0, the first sample's time.
    const std::vector<HistorySample> decoded = DecodeAll(EncodeAll(given, kT0), kT0);
    // ASSERT rather than EXPECT, so that a short decode stops here before cases[i] is compared
    // past the decoded samples.
    ASSERT_EQ(decoded.size(), std::size(cases));
    for (size_t i = 0; i < decoded.size(); ++i)
        EXPECT_EQ(decoded[i], cases[i].stored) << cases[i].what;
}

// Each 2049 ms step, rounded on its own, would lose 49 ms, which is about 49 s after 1000 samples;
// the 50 ms bound on every sample holds only if each step is rounded against the time already
// reconstructed.
TEST(HistoryCodecTest, TimesNeverDriftByRounding) {
    // 2049 ms apart: each step is rounded against the time the reader sees.
    std::vector<HistorySample> given;
    for (int i = 0; i < 1000; ++i)
        given.push_back(QuerySample(kT0 + int64_t(i) * 2049, 40));
    const std::vector<HistorySample> decoded = DecodeAll(EncodeAll(given, kT0), kT0);
    ASSERT_EQ(decoded.size(), given.size());
    for (size_t i = 0; i < given.size(); ++i)
        ASSERT_LE(std::abs(decoded[i].timeMs - given[i].timeMs), 50) << i;
}

TEST(HistoryCodecTest, RefreshSamplesTakeTwoBytes) {
    // The first sample, at kT0 with 10 of 16 players, is encoded only to prime the State; the
    // checked samples that follow are each encoded against the one before.
    HistoryCodec::State state(kT0);
    uint8_t out[HistoryCodec::kMaxSampleBytes];
    HistoryCodec::Encode(QuerySample(kT0, 45, 10, 16), state, out);
    const struct {
        const char* what;
        HistorySample sample;
    } cases[] = {
        {"answered, players unchanged", QuerySample(kT0 + 2000, 52, 10, 16)},
        {"answered 30 ms slower", QuerySample(kT0 + 4000, 82, 10, 16)},
        {"lost", QuerySample(kT0 + 6000, kLost)},
        {"answered after the loss", QuerySample(kT0 + 8000, 60, 10, 16)},
    };
    // No Normalized here: these samples are already in range and at whole tenths of a second, 2000
    // ms apart.
    for (const auto& c : cases)
        EXPECT_EQ(HistoryCodec::Encode(c.sample, state, out), 2u) << c.what;
}

TEST(HistoryCodecTest, BytesThatAreNoSampleAreRefused) {
    using namespace std::string_literals;
    // A base 50 ms below the largest int64 time makes any forward step overflow it.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const struct {
        const char* what;
        std::string bytes;
        int64_t baseMs;
    } cases[] = {
        {"nothing", ""s, 0},
        {"long step cut off", "\xF8\x80"s, 0},
        {"varint longer than 64 bits", "\xF8"s + std::string(10, '\xFF') + "\x01", 0},
        {"step past the largest time", "\x08"s, kMax - 50},
        {"long step past the largest time", "\xF8\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F"s, kT0},
        {"loss 101", "\x01\x65"s, 0},
        {"series cut off after the loss", "\x01\x00"s, 0},
        {"min below zero", "\x01\x00\x50\x29\x00"s, 0},           // avg 40, min 40 - 41
        {"max past the bound", "\x01\x00\x50\x00\x99\xCF\x24"s, 0},  // avg 40, max 40 + 599961
        {"average below zero", "\x01\x00\x01\x00\x00"s, 0},          // avg 0 - 1
        {"query below zero", "\x02\x04"s, 0},                         // code 2: 0 - 1
        {"query past the bound", "\x02\x86\xBE\x92\x01"s, 0},         // code zigzag(600001) + 1
        {"same players without the players part", "\x02\x03"s, 0},
        {"same players, none known yet", "\x06\x03"s, 0},
        {"players past the bound", "\x04\x80\x80\x04\x00"s, 0},
        {"maximum past the bound", "\x04\x01\x81\x80\x04"s, 0},
        {"players cut off", "\x04\x01"s, 0},
    };
    for (const auto& c : cases) {
        // A fresh State per case, so that no case decodes against what an earlier case left
        // behind.
        HistoryCodec::State state(c.baseMs);
        HistorySample s;
        const auto* at = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_FALSE(HistoryCodec::Decode(at, at + c.bytes.size(), state, s)) << c.what;
    }
}

TEST(HistoryCodecTest, Crc32IsZlibs) {
    // 0xCBF43926 is the standard CRC-32 check value for the nine ASCII digits "123456789".
    EXPECT_EQ(HistoryCodec::Crc32("123456789", 9), 0xCBF43926u);
    // The eight-byte steps against the plain bit by bit definition, at every length and alignment.
    std::string data(300, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 131 + 7);
    // Start offsets 0 to 7 cover every position relative to an eight-byte step; lengths grow by 37
    // from zero, so the empty input and lengths that leave a few bytes after the last whole step
    // are checked as well.
    for (size_t from = 0; from < 8; ++from)
        for (size_t length = 0; from + length <= data.size(); length += 37) {
            // A reference computed one bit at a time: the reflected polynomial 0xEDB88320, a
            // register started at all ones and inverted at the end.
            uint32_t c = 0xFFFFFFFF;
            for (size_t i = from; i < from + length; ++i) {
                c ^= uint8_t(data[i]);
                for (int k = 0; k < 8; ++k)
                    c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
            }
            // ASSERT stops at the first mismatch, and the message gives its offset and length.
            ASSERT_EQ(HistoryCodec::Crc32(data.data() + from, length), ~c) << from << "+" << length;
        }
}
