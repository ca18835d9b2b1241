// The history file readers over arbitrary bytes: they never fail hard, a file
// is damaged exactly where its whole part ends, a later start reads the same
// samples of a whole file, one server's reading is the full reading's, and
// what was read is written as a frame and read back the same (times within
// the 50 ms of their rounding). Each input is read twice: as it is, and with
// the checksum of every frame made right, so that changed payloads reach the
// sample decoder instead of stopping at the checksum.
#include "history/HistoryCodec.h"
#include "history/HistoryFile.h"
#include "history/HistoryScan.h"

#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <string_view>

namespace {
bool SameButTime(const HistorySample& a, const HistorySample& b) {
    HistorySample c = b;
    c.timeMs = a.timeMs;
    const uint64_t d =
        a.timeMs > b.timeMs ? uint64_t(a.timeMs) - uint64_t(b.timeMs) : uint64_t(b.timeMs) - uint64_t(a.timeMs);
    // Next to the largest time a step is rounded down only, never past it.
    const bool last = std::max(a.timeMs, b.timeMs) > std::numeric_limits<int64_t>::max() - 100;
    return a == c && d <= (last ? 99u : 50u);
}

void Check(std::string_view bytes) {
    const size_t size = bytes.size();
    const HistoryRead all = ReadHistory(bytes, std::numeric_limits<int64_t>::min());
    if (all.wholeBytes > size || all.damaged != (all.wholeBytes != size))
        std::abort();
    size_t count = 0;
    for (const auto& [server, samples] : all.servers) {
        count += samples.size();
        for (size_t i = 1; i < samples.size(); ++i)
            if (samples[i].timeMs < samples[i - 1].timeMs)
                std::abort();
    }
    // Into rings of the longest span: as far as the reading goes, and every
    // sample the span holds (a frame forged whole past its checksum may give
    // more; a ring's times are never earlier than the file's).
    constexpr int64_t kSpan = std::numeric_limits<int64_t>::max();
    const HistoryLoad load = LoadHistory(bytes, std::numeric_limits<int64_t>::min(), kSpan);
    if (load.wholeBytes != all.wholeBytes || load.damaged != all.damaged)
        std::abort();
    for (const auto& [server, samples] : all.servers) {
        const auto ring = load.rings.find(server);
        if (ring == load.rings.end())
            std::abort();
        const int64_t newest = ring->second.LastTimeMs();
        const int64_t cutoff = newest < -1 ? std::numeric_limits<int64_t>::min() : newest - kSpan;
        const size_t held = size_t(
            std::count_if(samples.begin(), samples.end(), [&](const HistorySample& s) { return s.timeMs >= cutoff; }));
        if (ring->second.Count() < held)
            std::abort();
    }
    // Read from a file a frame at a time: the same samples, as far as the reading goes.
    const int file = ::memfd_create("history", MFD_CLOEXEC);
    if (file >= 0) {
        if (::write(file, bytes.data(), bytes.size()) == ssize_t(bytes.size())) {
            std::map<std::string, std::vector<HistorySample>> scanned;
            const HistoryScan scan = ScanHistoryFile(
                "/proc/self/fd/" + std::to_string(file), std::numeric_limits<int64_t>::min(),
                [&](std::string_view server, const HistorySample& s) { scanned[std::string(server)].push_back(s); });
            for (auto& [server, samples] : scanned)
                std::stable_sort(samples.begin(), samples.end(),
                                 [](const HistorySample& a, const HistorySample& b) { return a.timeMs < b.timeMs; });
            std::erase_if(scanned, [](const auto& server) { return server.second.empty(); });
            if (scan.wholeBytes != all.wholeBytes || scan.damaged != all.damaged || scanned != all.servers)
                std::abort();
        }
        ::close(file);
    }
    if (all.servers.empty())
        return;

    const auto& [first, firstSamples] = *all.servers.begin();
    if (ReadServerHistory(bytes, first) != firstSamples)
        std::abort();

    // Starting at the middle sample's time skips whole frames only.
    if (!all.damaged) {
        const int64_t since = firstSamples[firstSamples.size() / 2].timeMs;
        const HistoryRead later = ReadHistory(bytes, since);
        for (const auto& [server, samples] : all.servers) {
            std::vector<HistorySample> expected;
            for (const HistorySample& s : samples)
                if (s.timeMs >= since)
                    expected.push_back(s);
            const auto it = later.servers.find(server);
            if (expected != (it == later.servers.end() ? std::vector<HistorySample>() : it->second))
                std::abort();
        }
    }

    if (count > 100000)
        return;
    std::vector<HistoryStore::Unsaved> entries;
    for (const auto& [server, samples] : all.servers)
        for (const HistorySample& s : samples)
            entries.push_back({server, s});
    const HistoryRead again =
        ReadHistory("KordaxRarizu history 1\n" + EncodeHistoryFrame(entries), std::numeric_limits<int64_t>::min());
    if (again.damaged || again.servers.size() != all.servers.size())
        std::abort();
    for (const auto& [server, samples] : all.servers) {
        const auto it = again.servers.find(server);
        if (it == again.servers.end() || it->second.size() != samples.size())
            std::abort();
        for (size_t i = 0; i < samples.size(); ++i)
            if (!SameButTime(samples[i], it->second[i]))
                std::abort();
    }
}

// The frames' checksums put right, as far as magic and lengths lead.
std::string WithChecksumsMended(std::string bytes) {
    constexpr size_t kHeader = 23, kHead = 24;
    for (size_t at = kHeader; bytes.size() >= at + kHead + 4 && bytes.compare(at, 4, "KRHF") == 0;) {
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= uint32_t(uint8_t(bytes[at + 4 + size_t(i)])) << (8 * i);
        if (bytes.size() - at - kHead - 4 < length)
            break;
        const uint32_t crc = HistoryCodec::Crc32(bytes.data() + at + 4, kHead - 4 + length);
        for (int i = 0; i < 4; ++i)
            bytes[at + kHead + length + size_t(i)] = char(crc >> (8 * i));
        at += kHead + length + 4;
    }
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    Check(WithChecksumsMended(std::string(bytes)));
    return 0;
}
