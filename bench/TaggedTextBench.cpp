// Speed of the tagged text reader: FindNext over a large text of value
// elements (bytes per second), and loading a settings file of 10,000 entries.
#include "config/IConfig.h"
#include "util/StringSearchPair.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
// Appends value elements, their names cycling from Name0 to Name14, until the text holds at least
// `bytes`; the last line may run past that size, and the 128 extra reserved bytes cover it so the
// text is allocated once.
std::string ValueElements(size_t bytes) {
    std::string text;
    text.reserve(bytes + 128);
    for (int i = 0; text.size() < bytes; ++i)
        text += "\t\t\t<VALUE NAME = \"Name" + std::to_string(i % 15) + "\">\"" + std::to_string(i) + "\"<\\VALUE>\r\n";
    return text;
}
}  // namespace

static void BM_FindNext64MB(benchmark::State& state) {
    const std::string text = ValueElements(64u << 20);
    int64_t found = 0;
    for (auto _ : state) {
        // A new search in each pass starts again at the top of the text, so every pass scans all
        // 64 MiB (64u << 20 = 67,108,864 bytes).
        StringUtils::StringSearchPair search(text, "<VALUE*>", "<\\VALUE>", true);
        while (search.FindNext())
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    // found adds up over all passes, so dividing it by the iteration count gives the elements of
    // one pass.
    state.counters["elements"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_FindNext64MB)->Unit(benchmark::kMillisecond);

static void BM_LoadConfig10000(benchmark::State& state) {
    const std::string dir = (std::filesystem::temp_directory_path() / "kordax-bench-config/").string();
    std::filesystem::create_directories(dir);
    std::vector<IConfig::Entry> entries;
    for (int i = 0; i < 10000; ++i)
        entries.emplace_back("Key" + std::to_string(i), "value number " + std::to_string(i));
    std::ofstream(dir + "KordaxVuraza.cfg", std::ios::binary) << IConfig::Serialize(entries);
    ::setenv("KORDAX_APP_DIR", dir.c_str(), 1);
    for (auto _ : state) {
        // Dropping the instance first makes each Instance() call read the file anew, so one pass
        // times a full load plus one lookup of the last key.
        IConfig::ReleaseInstance();
        benchmark::DoNotOptimize(IConfig::Instance().GetString("Key9999"));
    }
    IConfig::ReleaseInstance();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadConfig10000)->Unit(benchmark::kMillisecond);
