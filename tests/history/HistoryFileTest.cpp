// The history file: whatever its tail looks like, exactly its whole frames
// are read; the writer appends after a torn tail, stays within its limit
// keeping the newest frames and the file's mode, and fails without harm.
#include "FileSizeLimit.h"
#include "HistoryTesting.h"
#include "TempAppDir.h"
#include "history/HistoryCodec.h"
#include "history/HistoryFile.h"
#include "history/HistoryFrame.h"
#include "history/HistoryScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sys/stat.h>

namespace {
using namespace std::string_literals;
using Entries = std::vector<HistoryStore::Unsaved>;
using Servers = std::map<std::string, std::vector<HistorySample>>;
constexpr int64_t kAll = std::numeric_limits<int64_t>::min();
const std::string kHeader = "KordaxRarizu history 1\n";
const std::string kOdd = "\0:\xff"s;  // a key is any bytes

// Frame f: a minute from kT0 + f min; three servers' samples interleaved, of every kind.
Entries FrameEntries(int f) {
    Entries entries;
    const std::string servers[] = {"10.0.0.1:27960", "10.0.0.2:27961", kOdd};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            const int64_t t = kT0 + f * 60000 + i * 2000 + k * 100;
            HistorySample s = QuerySample(t, i == 1 && k == 0 ? kLost : 40 + f + i + k, k + f, 16);
            if (k == 2)
                s = i == 2 ? IcmpSample(t, 100, kNone, kNone, kNone) : IcmpSample(t, i * 50, 30, 35 + f, 50 + f);
            entries.push_back({servers[k], s});
        }
    return entries;
}

void AddTo(Servers& servers, const Entries& entries) {
    for (const auto& e : entries)
        servers[e.server].push_back(e.sample);
}

struct File {
    std::string bytes;
    std::vector<size_t> ends;  // where the header and each frame end
};

File MakeFile(int frames) {
    File file{kHeader, {kHeader.size()}};
    for (int f = 0; f < frames; ++f) {
        file.bytes += EncodeHistoryFrame(FrameEntries(f));
        file.ends.push_back(file.bytes.size());
    }
    return file;
}

// The servers of the first `frames` frames, as the file should give them.
Servers FirstFrames(int frames) {
    Servers servers;
    for (int f = 0; f < frames; ++f)
        AddTo(servers, FrameEntries(f));
    return servers;
}

// What LoadHistory gives, as ReadHistory gives it.
Servers Loaded(std::string_view bytes, int64_t spanMs = std::numeric_limits<int64_t>::max()) {
    Servers servers;
    for (const auto& [server, ring] : LoadHistory(bytes, kAll, spanMs).rings)
        servers[server] = ring.Since(kAll);
    return servers;
}

// What ScanHistoryFile gives of these bytes put in a file, as ReadHistory gives it.
struct Scanned {
    Servers servers;
    HistoryScan scan;
};
Scanned Scan(const TempAppDir& dir, std::string_view bytes, int64_t sinceMs = kAll) {
    dir.Write("scanned.history", std::string(bytes));
    Scanned scanned;
    scanned.scan = ScanHistoryFile(dir.Path() + "scanned.history", sinceMs,
                                   [&](std::string_view server, const HistorySample& s) {
                                       scanned.servers[std::string(server)].push_back(s);
                                   });
    return scanned;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}
}  // namespace

TEST(HistoryFileTest, EveryCutReadsTheWholeFramesBeforeIt) {
    TempAppDir dir;
    const File file = MakeFile(3);
    for (size_t n = 0; n <= file.bytes.size(); ++n) {
        const std::string_view cut = std::string_view(file.bytes).substr(0, n);
        const HistoryRead read = ReadHistory(cut, kAll);
        int whole = -1;
        while (whole + 1 < int(file.ends.size()) && file.ends[size_t(whole + 1)] <= n)
            ++whole;
        const size_t wholeBytes = whole < 0 ? 0 : file.ends[size_t(whole)];
        ASSERT_EQ(read.wholeBytes, wholeBytes) << "cut at " << n;
        ASSERT_EQ(read.damaged, n != wholeBytes) << "cut at " << n;
        ASSERT_EQ(read.servers, FirstFrames(std::max(whole, 0))) << "cut at " << n;
        ASSERT_EQ(Loaded(cut), read.servers) << "cut at " << n;
        ASSERT_EQ(ReadServerHistory(cut, kOdd), FirstFrames(std::max(whole, 0))[kOdd]) << "cut at " << n;
        // Read from disk a frame at a time: the same.
        const Scanned scanned = Scan(dir, cut);
        ASSERT_EQ(scanned.servers, read.servers) << "cut at " << n;
        ASSERT_EQ(scanned.scan.wholeBytes, wholeBytes) << "cut at " << n;
        ASSERT_EQ(scanned.scan.damaged, read.damaged) << "cut at " << n;
    }
}

TEST(HistoryFileTest, ACorruptByteLosesOnlyItsFrame) {
    TempAppDir dir;
    const File file = MakeFile(3);
    // Every byte of the last frame, its magic, length, times and checksum included.
    for (size_t at = file.ends[2]; at < file.bytes.size(); ++at)
        for (const char flip : {'\x01', '\x80'}) {
            std::string bytes = file.bytes;
            bytes[at] = char(bytes[at] ^ flip);
            const HistoryRead read = ReadHistory(bytes, kAll);
            ASSERT_EQ(read.servers, FirstFrames(2)) << "byte " << at;
            ASSERT_EQ(Loaded(bytes), read.servers) << "byte " << at;
            ASSERT_TRUE(read.damaged) << "byte " << at;
            ASSERT_EQ(read.wholeBytes, file.ends[2]) << "byte " << at;
            const Scanned scanned = Scan(dir, bytes);
            ASSERT_EQ(scanned.servers, read.servers) << "byte " << at;
            ASSERT_TRUE(scanned.scan.damaged) << "byte " << at;
        }
    // And no sample of a frame that was not whole sneaks in, whatever server comes first.
    std::string bytes = file.bytes;
    bytes[file.bytes.size() - 5] ^= 1;
    EXPECT_EQ(ReadServerHistory(bytes, "10.0.0.1:27960"), FirstFrames(2)["10.0.0.1:27960"]);
}

// A file large enough to be loaded in two halves side by side: the halves'
// rings join into what one reading gives, for a span that keeps all and one
// that keeps the last minutes; a damaged frame in either half ends it there.
TEST(HistoryFileTest, ALargeFileLoadsInHalvesAsOneReading) {
    std::string bytes = kHeader;
    std::vector<size_t> ends;
    for (int f = 0; f < 40; ++f) {
        Entries entries;
        for (int k = 0; k < 30; ++k)
            for (int i = 0; i < 500; ++i)
                entries.push_back({"10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256) + ":27960",
                                   QuerySample(kT0 + f * 60000 + k * 2000 + i, 20 + (i + k + f) % 50, i % 17, 16)});
        bytes += EncodeHistoryFrame(entries);
        ends.push_back(bytes.size());
    }
    ASSERT_GT(bytes.size(), 1u << 20);
    const HistoryRead all = ReadHistory(bytes, kAll);
    for (const int64_t span : {std::numeric_limits<int64_t>::max(), int64_t(10 * 60000)}) {
        SCOPED_TRACE(span);
        Servers expected;
        for (const auto& [server, samples] : all.servers)
            for (const HistorySample& s : samples)
                if (s.timeMs >= samples.back().timeMs - span)
                    expected[server].push_back(s);
        EXPECT_EQ(Loaded(bytes, span), expected);
    }
    for (const size_t frame : {size_t(5), size_t(35)}) {
        std::string damaged = bytes;
        damaged[ends[frame] + 40] ^= 1;
        const HistoryLoad load = LoadHistory(damaged, kAll, std::numeric_limits<int64_t>::max());
        EXPECT_TRUE(load.damaged);
        EXPECT_EQ(load.wholeBytes, ends[frame]);
        Servers got;
        for (const auto& [server, ring] : load.rings)
            got[server] = ring.Since(kAll);
        EXPECT_EQ(got, ReadHistory(damaged, kAll).servers) << "damaged frame " << frame + 1;
    }
}

TEST(HistoryFileTest, OlderFramesAreSteppedOverUnread) {
    TempAppDir dir;
    File file = MakeFile(3);
    // A broken payload in the first frame: only a reading that needs it stops there.
    file.bytes[file.ends[0] + 30] ^= 1;
    EXPECT_TRUE(ReadHistory(file.bytes, kAll).servers.empty());

    const int64_t since = kT0 + 60000 + 2000;  // the second frame's second round
    const HistoryRead read = ReadHistory(file.bytes, since);
    EXPECT_FALSE(read.damaged);
    EXPECT_EQ(read.wholeBytes, file.bytes.size());
    Servers expected;
    for (const auto& e : FirstFrames(3)) {
        for (const HistorySample& s : e.second)
            if (s.timeMs >= since)
                expected[e.first].push_back(s);
    }
    EXPECT_EQ(read.servers, expected);
    EXPECT_EQ(Scan(dir, file.bytes, since).servers, expected);
    EXPECT_FALSE(Scan(dir, file.bytes, since).scan.damaged);
}

namespace {
// A frame as a hostile writer could make it: any payload, a right checksum.
std::string FrameOf(const std::string& payload, int64_t firstMs, int64_t lastMs) {
    return HistoryFrames::FrameOf(payload, firstMs, lastMs);
}
}  // namespace

// Checksummed but not whole: such a frame ends the reading, and none of its
// samples are kept, not even those of its servers that did decode.
TEST(HistoryFileTest, AFrameThatDoesNotDecodeIsNotRead) {
    TempAppDir dir;
    // Server "a" with one query of 20 ms (code zigzag(20) + 1 = 41) at the frame's first time.
    const std::string a = "\x01" "a" "\x01" "\x02\x52"s;
    const struct {
        const char* what;
        std::string payload;
        int64_t lastMs;
    } cases[] = {
        {"a bad sample of the second server", "\x02"s + a + "\x01" "b" "\x01" "\x01\x65"s, kT0},
        {"a sample past the frame's last time", "\x02"s + a + "\x01" "b" "\x01" "\x0A\x52"s, kT0},
        {"bytes after the last server", "\x01"s + a + "\x00"s, kT0},
        {"more servers than bytes", "\x05"s + a, kT0},
        {"a key past the end", "\x02"s + a + "\x09" "b"s, kT0},
        {"more samples than bytes", "\x02"s + a + "\x01" "b" "\x07" "\x02\x52"s, kT0},
        {"no payload", ""s, kT0},
        {"the last time before the first", "\x01"s + a, kT0 - 1},
    };
    const std::string good = FrameOf("\x01"s + a, kT0, kT0);
    ASSERT_EQ(ReadHistory(kHeader + good, kAll).servers.at("a"), std::vector{QuerySample(kT0, 20)});
    for (const auto& c : cases) {
        const std::string bytes = kHeader + good + FrameOf(c.payload, kT0, c.lastMs) + good;
        const HistoryRead read = ReadHistory(bytes, kAll);
        EXPECT_EQ(read.servers.at("a").size(), 1u) << c.what;
        EXPECT_EQ(read.servers.count("b"), 0u) << c.what;
        EXPECT_EQ(read.wholeBytes, kHeader.size() + good.size()) << c.what;
        EXPECT_TRUE(read.damaged) << c.what;
        EXPECT_EQ(ReadServerHistory(bytes, "a").size(), 1u) << c.what;
        // Read a frame at a time, nothing of the broken frame is handed on before it is found whole.
        const Scanned scanned = Scan(dir, bytes);
        EXPECT_EQ(scanned.servers, read.servers) << c.what;
        EXPECT_EQ(scanned.scan.wholeBytes, read.wholeBytes) << c.what;
    }
}

TEST(HistoryFileTest, AWrongHeaderReadsEmpty) {
    for (const std::string& bytes : {"KordaxRarizu history 2\n"s, "KordaxRarizu"s, "\0"s}) {
        const HistoryRead read = ReadHistory(bytes + MakeFile(1).bytes.substr(kHeader.size()), kAll);
        EXPECT_TRUE(read.servers.empty());
        EXPECT_EQ(read.wholeBytes, 0u);
        EXPECT_TRUE(read.damaged);
    }
    EXPECT_FALSE(ReadHistory("", kAll).damaged);
}

TEST(HistoryFileTest, AppendsAndReadsBack) {
    TempAppDir dir;
    HistoryFileWriter writer(dir.Path() + "Favourites.history");
    std::string error;
    for (int f = 0; f < 3; ++f)
        ASSERT_TRUE(writer.Append(FrameEntries(f), error)) << error;
    EXPECT_TRUE(writer.Append({}, error));
    EXPECT_EQ(dir.Read("Favourites.history"), MakeFile(3).bytes);
}

TEST(HistoryFileTest, AppendAfterATornTailKeepsTheFileReadable) {
    TempAppDir dir;
    const std::string path = dir.Path() + "List.history";
    const File file = MakeFile(3);
    HistoryFileWriter writer(path);
    std::string error;
    // A new writer finds the tail torn, and so does one that wrote the file itself.
    for (const bool sameWriter : {false, true}) {
        dir.Write("List.history", file.bytes.substr(0, file.ends[2] + 9));
        HistoryFileWriter fresh(path);
        ASSERT_TRUE((sameWriter ? writer : fresh).Append(FrameEntries(5), error)) << error;
        const HistoryRead read = ReadHistory(dir.Read("List.history"), kAll);
        EXPECT_FALSE(read.damaged);
        Servers expected = FirstFrames(2);
        AddTo(expected, FrameEntries(5));
        EXPECT_EQ(read.servers, expected);
    }
}

TEST(HistoryFileTest, StaysWithinItsLimitKeepingTheNewestAndTheMode) {
    for (const bool throughLink : {false, true}) {
        TempAppDir dir;
        const std::string real = dir.Path() + "real.history";
        const std::string path = throughLink ? dir.Path() + "link.history" : real;
        dir.Write("real.history", "");
        ::chmod(real.c_str(), 0640);
        if (throughLink)
            std::filesystem::create_symlink(real, path);

        constexpr size_t kLimit = 2000;
        HistoryFileWriter writer(path, kLimit);
        std::string error;
        size_t shrunk = 0;
        size_t last = 0;
        for (int f = 0; f < 40; ++f) {
            ASSERT_TRUE(writer.Append(FrameEntries(f), error)) << error;
            const size_t size = std::filesystem::file_size(real);
            ASSERT_LE(size, kLimit);
            shrunk += size < last;
            last = size;
        }
        EXPECT_GE(shrunk, 2u);
        EXPECT_EQ(ModeOf(real), 0640u);
        EXPECT_EQ(std::filesystem::is_symlink(path), throughLink);

        // The newest frames, whole and in order, and nothing older than the first kept.
        const HistoryRead read = ReadHistory(dir.Read("real.history"), kAll);
        EXPECT_FALSE(read.damaged);
        const int64_t oldest = read.servers.at("10.0.0.1:27960").front().timeMs;
        const int keptFrom = int((oldest - kT0) / 60000);
        EXPECT_GT(keptFrom, 0);
        Servers expected;
        for (int f = keptFrom; f < 40; ++f)
            AddTo(expected, FrameEntries(f));
        EXPECT_EQ(read.servers, expected);
    }
}

TEST(HistoryFileTest, AFileThatCannotBeWrittenStaysAsItWas) {
    TempAppDir dir;
    const File file = MakeFile(2);
    const size_t size = file.bytes.size();
    dir.Write("full.history", file.bytes);
    dir.Write("torn.history", file.bytes + "KRHF\x40\0\0\0"s);
    dir.Write("plain file", "");
    std::filesystem::create_directory(dir.Path() + "folder.history");
    // Files may grow by a few bytes only: no frame fits.
    const struct {
        const char* what;
        std::string name;
        size_t maxBytes;
        size_t sizeLimit;
    } cases[] = {
        {"an append", "full.history", HistoryFileWriter::kDefaultMaxBytes, size + 5},
        {"a torn tail cut", "torn.history", HistoryFileWriter::kDefaultMaxBytes, size + 13},
        {"a file made smaller", "full.history", size + 10, 50},
        {"a folder", "folder.history", HistoryFileWriter::kDefaultMaxBytes, size},
        {"in a folder that is a file", "plain file/x.history", HistoryFileWriter::kDefaultMaxBytes, size},
        {"in a folder that is missing", "missing/x.history", HistoryFileWriter::kDefaultMaxBytes, size},
    };
    for (const auto& c : cases) {
        const std::string before = dir.Read(c.name);
        HistoryFileWriter writer(dir.Path() + c.name, c.maxBytes);
        std::string error;
        bool written = false;
        {
            const FileSizeLimit limit(c.sizeLimit);
            written = writer.Append(FrameEntries(7), error);
        }
        EXPECT_FALSE(written) << c.what;
        EXPECT_EQ(error.rfind("Could not write file: " + dir.Path() + c.name, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(dir.Read(c.name), before) << c.what;
    }
    // Nothing was left beside the files.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 4u);
}

TEST(HistoryFileTest, FileNames) {
    const struct {
        std::string list;
        std::string file;
    } cases[] = {
        {"Favourites", "Favourites.history"},
        {"My list_2-b", "My list_2-b.history"},
        {"../etc/passwd", "%2E%2E%2Fetc%2Fpasswd.history"},
        {"50% off", "50%25 off.history"},
        {"a.b\\c:d", "a%2Eb%5Cc%3Ad.history"},
        {"Gäste", "G%C3%A4ste.history"},
        {"\x01\x7F"s + '\0', "%01%7F%00.history"},
        {"", ".history"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryFileName(c.list), c.file) << c.list;
        std::string list;
        EXPECT_TRUE(HistoryListName(c.file, list) && list == c.list) << c.file;
    }
    // A long name is cut, never inside an escape, and ends with the whole
    // name's hash: two names that differ only past the cut get files of their own.
    std::string umlauts, escaped;
    for (int i = 0; i < 100; ++i)
        umlauts += "\xC3\x84";
    for (int i = 0; i < 30; ++i)
        escaped += "%C3%84";  // 180 bytes
    const std::string cut = HistoryFileName(umlauts);
    EXPECT_EQ(cut.substr(0, 180), escaped);
    EXPECT_EQ(cut.size(), 180 + 17 + 8u);
    EXPECT_EQ(cut[180], '~');
    EXPECT_NE(HistoryFileName(umlauts + "!"), cut);
    const std::string odd = "x" + umlauts;  // the cut falls inside an escape: it moves before it
    EXPECT_EQ(HistoryFileName(odd).find('~'), 178u);
    std::string list = "kept";
    EXPECT_FALSE(HistoryListName(cut, list));
    EXPECT_EQ(HistoryFileName(std::string(200, 'a')), std::string(200, 'a') + ".history");

    // Names no list gives: another spelling, a cut escape, another suffix.
    for (const char* file : {"%46avourites.history", "a%2e.history", "a%2.history", "a%.history", "a.histor", "a"}) {
        std::string list = "kept";
        EXPECT_FALSE(HistoryListName(file, list)) << file;
        EXPECT_EQ(list, "kept");
    }
}
