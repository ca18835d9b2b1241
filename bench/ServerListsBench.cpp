// Server lists at scale: loading and saving a list file of 100,000 servers in
// 20 lists, showing a list of 10,000 in the window's real list view, and the
// same content parsed as XML by pugixml for comparison.
#include "../tests/query/ChildProcess.h"
#include "ProcessMemory.h"
#include "TempBenchDir.h"
#include "config/IConfig.h"
#include "serverlists/ListFileCodec.h"
#include "serverlists/MemoryViews.h"
#include "serverlists/ServerLists.h"
#include "serverlists/ServerRows.h"
#include "serverlists/widgets/QtServerViews.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "util/widgets/QtPoster.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QComboBox>
#include <QTreeView>

#ifdef KORDAX_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numeric>
#include <random>

namespace {
// Lists of servers as the program writes them: 20 lists of 5,000 by default.
void Fill(ServerLists& lists, int listCount, int perList) {
    for (int l = 0; l < listCount; ++l) {
        ServerList& list = *lists.AddList("List " + std::to_string(l));
        for (int i = 0; i < perList; ++i) {
            ServerItem* s = list.FindOrAddByRid(i + 1, i % 7 == 0);
            s->SetAddress("10." + std::to_string(l) + "." + std::to_string(i / 250) + "." + std::to_string(i % 250),
                          std::to_string(27000 + i % 1000));
            s->SetGameName("Server number " + std::to_string(i));
            s->Edit([&](ServerData& d) { d.m_sPlayers = std::to_string(i % 16) + "/16"; });
            s->Edit([&](ServerData& d) { d.m_sGameType = "CTF"; });
            s->Edit([&](ServerData& d) { d.m_sVersion = "01.02.03"; });
            s->Edit([&](ServerData& d) { d.m_sDedicated = "Yes"; });
            s->Edit([&](ServerData& d) { d.m_sAllowSkins = "Yes"; });
            s->Edit([&](ServerData& d) { d.m_sCountry = "New Zealand"; });
            s->Edit([&](ServerData& d) { d.m_Stats.Min = 20 + i % 50; });
            s->Edit([&](ServerData& d) { d.m_Stats.Max = 40 + i % 90; });
            s->Edit([&](ServerData& d) { d.m_Stats.Avg = 30 + i % 70; });
            s->Edit([&](ServerData& d) { d.m_Stats.LossPercent = i % 4 * 25; });
        }
    }
}

// An application directory holding settings and a list file of the given size.
struct ListFileDir {
    ListFileDir(int listCount, int perList) {
        std::ofstream(dir.Path() + "KordaxVuraza.cfg", std::ios::binary)
            << IConfig::Serialize({{"LastServerList", "List 0"},
                                   {"PingGreenMaxPing", "100"},
                                   {"PingGreenMaxLoss", "10"},
                                   {"PingYellowMaxPing", "200"},
                                   {"PingYellowMaxLoss", "30"}});
        MemoryListSelector selector;
        ServerRows view;
        ServerLists lists(&selector, &view, nullptr, ServerLists::Engines::None);
        Fill(lists, listCount, perList);
        text = lists.Serialize();
        std::ofstream(dir.Path() + "KordaxServers.cfg", std::ios::binary) << text;
    }
    TempBenchDir dir;
    std::string text;
};
// The list file of 100,000 servers read into a model without a display, for saving.
struct LoadedLists {
    LoadedLists() { lists.LoadFromFile(); }
    ListFileDir files{20, 5000};
    MemoryListSelector selector;
    ServerRows view;
    ServerLists lists{&selector, &view, nullptr, ServerLists::Engines::None};
};

// The application directory's list file read into a model without a display.
void LoadWithoutDisplay() {
    MemoryListSelector selector;
    ServerRows view;
    ServerLists lists(&selector, &view, nullptr, ServerLists::Engines::None);
    lists.LoadFromFile();
    benchmark::DoNotOptimize(lists.Lists().size());
}
}  // namespace

static void BM_LoadListFile100k(benchmark::State& state) {
    ListFileDir files(20, 5000);
    for (auto _ : state)
        LoadWithoutDisplay();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.text.size()));
    state.counters["MB"] = double(files.text.size()) / 1e6;
}
BENCHMARK(BM_LoadListFile100k)->Unit(benchmark::kMillisecond);

// The memory of the loaded lists of 100,000 servers while they live: the
// bytes malloc handed out for them and the resident memory they grew by, and
// the peak of the resident memory while loading, beyond what was there before.
static void BM_ListFileMemory100k(benchmark::State& state) {
    ListFileDir files(20, 5000);
    double held = 0, resident = 0, peak = 0;
    for (auto _ : state) {
        MemoryListSelector selector;
        ServerRows view;
        ServerLists lists(&selector, &view, nullptr, ServerLists::Engines::None);
        ::malloc_trim(0);
        const size_t heapBefore = HeapInUse();
        ResetPeak();
        const long residentBefore = StatusKb("VmRSS:");
        lists.LoadFromFile();
        held = double(HeapInUse() - heapBefore);
        resident = double(StatusKb("VmRSS:") - residentBefore) * 1024;
        peak = double(StatusKb("VmHWM:") - residentBefore) * 1024;
        benchmark::DoNotOptimize(lists.Lists().size());
    }
    state.counters["held_MB"] = held / 1e6;
    state.counters["held_B_per_server"] = held / 1e5;
    state.counters["resident_MB"] = resident / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
}
BENCHMARK(BM_ListFileMemory100k)->Iterations(1)->Unit(benchmark::kMillisecond);

// The pieces of a load and a save, each alone: the text into records, the
// text into the model (no file, no display), records back into text, and one
// fwrite of the same bytes, which a save cannot beat.
static void BM_DecodeListFile100k(benchmark::State& state) {
    ListFileDir files(20, 5000);
    size_t servers = 0;
    for (auto _ : state) {
        const ListFileCodec::ListFile file = ListFileCodec::Decode(files.text);
        servers = 0;
        for (const auto& list : file.lists)
            servers += list.servers.size();
        benchmark::DoNotOptimize(servers);
    }
    state.counters["servers"] = double(servers);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.text.size()));
}
BENCHMARK(BM_DecodeListFile100k)->Unit(benchmark::kMillisecond);

static void BM_LoadListText100k(benchmark::State& state) {
    ListFileDir files(20, 5000);
    for (auto _ : state) {
        MemoryListSelector selector;
        ServerRows view;
        ServerLists lists(&selector, &view, nullptr, ServerLists::Engines::None);
        lists.LoadFromText(files.text, [] { return std::string("List 0"); });
        benchmark::DoNotOptimize(lists.Lists().size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.text.size()));
}
BENCHMARK(BM_LoadListText100k)->Unit(benchmark::kMillisecond);

static void BM_EncodeListFile100k(benchmark::State& state) {
    ListFileDir files(20, 5000);
    const ListFileCodec::ListFile file = ListFileCodec::Decode(files.text);
    for (auto _ : state) {
        const std::string text = ListFileCodec::Encode(file.lists);
        if (text.size() != files.text.size())
            state.SkipWithError("the encoded text differs in length");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.text.size()));
}
BENCHMARK(BM_EncodeListFile100k)->Unit(benchmark::kMillisecond);

static void BM_SerializeListFile100k(benchmark::State& state) {
    LoadedLists loaded;
    for (auto _ : state)
        benchmark::DoNotOptimize(loaded.lists.Serialize().size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(loaded.files.text.size()));
}
BENCHMARK(BM_SerializeListFile100k)->Unit(benchmark::kMillisecond);

// Arg 1 syncs the file to disk as the save does.
static void BM_FwriteSameBytes100k(benchmark::State& state) {
    ListFileDir files(20, 5000);
    const std::string path = files.dir.Path() + "fwrite.cfg";
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(files.text.data(), 1, files.text.size(), f) != files.text.size() || std::fflush(f) != 0 ||
            (state.range(0) && ::fsync(::fileno(f)) != 0))
            state.SkipWithError("fwrite failed");
        if (f)
            std::fclose(f);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.text.size()));
}
BENCHMARK(BM_FwriteSameBytes100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

namespace {
// 100,000 empty lists whose names come in no order: the selector must not
// make loading them quadratic.
struct ManyListsDir {
    explicit ManyListsDir(int count) {
        std::vector<int> numbers(static_cast<size_t>(count));
        std::iota(numbers.begin(), numbers.end(), 0);
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(12));
        text = "<SERVERLISTS>\r\n";
        for (const int n : numbers)
            text += "\t<SERVERLIST NAME = \"List " + std::to_string(n) + "\">\r\n\t<\\SERVERLIST>\r\n";
        text += "<\\SERVERLISTS>\r\n";
        std::ofstream(dir.Path() + "KordaxServers.cfg", std::ios::binary) << text;
        std::ofstream(dir.Path() + "KordaxVuraza.cfg", std::ios::binary)
            << IConfig::Serialize({{"LastServerList", "List 0"}});
    }
    TempBenchDir dir;
    std::string text;
};
}  // namespace

static void BM_Load100kLists(benchmark::State& state) {
    ManyListsDir files(100000);
    for (auto _ : state)
        LoadWithoutDisplay();
}
BENCHMARK(BM_Load100kLists)->Unit(benchmark::kMillisecond);

static void BM_SaveListFile100k(benchmark::State& state) {
    LoadedLists loaded;
    for (auto _ : state)
        loaded.lists.SaveToFile();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(loaded.files.text.size()));
}
BENCHMARK(BM_SaveListFile100k)->Unit(benchmark::kMillisecond);

// The window's two controls, shown, with the model's views over them.
struct ShownControls {
    ShownControls() {
        model.AttachView(&tree);
        tree.resize(1000, 600);
        tree.show();
    }
    QComboBox combo;
    QTreeView tree;
    ComboBoxListSelector selector{&combo};
    ServerRows view;
    ServerTableModel model{view};
};

// The same lists into the window's selector, loaded before it shows as at
// start-up, until it has drawn itself.
static void BM_Load100kListsIntoTheWindowsSelector(benchmark::State& state) {
    ManyListsDir files(100000);
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<ShownControls>();
        auto lists = std::make_unique<ServerLists>(&shown->selector, &shown->view, nullptr, ServerLists::Engines::None);
        QApplication::processEvents();
        state.ResumeTiming();
        lists->LoadFromFile();
        shown->combo.show();
        QApplication::processEvents();
        count = shown->combo.count();
        state.PauseTiming();  // taking the controls down is not loading
        lists.reset();
        shown.reset();
        state.ResumeTiming();
    }
    state.counters["lists"] = count;
}
BENCHMARK(BM_Load100kListsIntoTheWindowsSelector)->Unit(benchmark::kMillisecond);

static void BM_ShowAll10kInTreeView(benchmark::State& state) {
    ListFileDir files(1, 10000);
    ShownControls shown;
    ServerLists lists(&shown.selector, &shown.view, nullptr, ServerLists::Engines::None);
    lists.LoadFromFile();
    for (auto _ : state) {
        lists.ShowCurrentList();
        QApplication::processEvents();  // the view lays out and paints what it got
    }
    state.counters["rows"] = shown.model.rowCount();
}
BENCHMARK(BM_ShowAll10kInTreeView)->Unit(benchmark::kMillisecond);

// 5,000 servers of the simulator in a shown list: every one queried at once,
// the time until the last answer has been applied to its row.
static void BM_Apply5000Answers(benchmark::State& state) {
    constexpr int kServers = 5000, kFirstPort = 45000;
    TempBenchDir dir;
    std::ofstream(dir.Path() + "KordaxVuraza.cfg", std::ios::binary)
        << IConfig::Serialize({{"PingGreenMaxPing", "100"},
                               {"PingGreenMaxLoss", "10"},
                               {"PingYellowMaxPing", "200"},
                               {"PingYellowMaxLoss", "30"},
                               {"DefaultPort", "0"}});
    ChildProcess sim({KORDAX_BIN_DIR "/vexasim", "--ports",
                      std::to_string(kFirstPort) + "-" + std::to_string(kFirstPort + kServers - 1), "--lifetime",
                      "300"});
    std::string line;
    if (!sim.ReadLine(line, 20000) || line != "ready") {
        state.SkipWithError("the simulator did not start");
        return;
    }
    ShownControls shown;
    ServerLists lists(&shown.selector, &shown.view, QtPoster(), ServerLists::Engines::QueryOnly);
    ServerList& list = *lists.AddList("Bench");
    for (int i = 0; i < kServers; ++i)
        list.FindOrAddByRid(i + 1, false)->SetAddress("127.0.0.1", std::to_string(kFirstPort + i));
    list.ShowAll();

    int answered = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& item : list.Items())
            item->VexaPing();
        const auto deadline = start + std::chrono::seconds(5);
        auto pending = [&] {
            return std::count_if(list.Items().begin(), list.Items().end(),
                                 [](const auto& item) { return item->QueryPending(); });
        };
        while (pending() > 0 && std::chrono::steady_clock::now() < deadline)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        answered = kServers - int(pending());
    }
    state.counters["answered"] = answered;
}
BENCHMARK(BM_Apply5000Answers)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

#ifdef KORDAX_HAVE_PUGIXML
// The same file written as XML: the tagged text with "</" closing tags, no
// blanks around "=" and no quotes around the values.
std::string AsXml(const std::string& tagged) {
    std::string xml;
    xml.reserve(tagged.size());
    for (size_t i = 0; i < tagged.size(); ++i) {
        if (tagged.compare(i, 2, "<\\") == 0) {
            xml += "</";
            ++i;
        } else if (tagged.compare(i, 4, " = \"") == 0) {
            xml += "=\"";
            i += 3;
        } else if (tagged.compare(i, 3, "\">\"") == 0) {
            xml += "\">";  // the end of a VALUE's opening tag and its value's opening quote
            i += 2;
        } else if (tagged.compare(i, 3, "\"<\\") == 0) {
            continue;  // a value's closing quote
        } else {
            xml += tagged[i];
        }
    }
    return xml;
}

// Every list, server and value of the parsed document visited, as a loader
// would: the names and the values' texts are touched.
size_t WalkXml(const pugi::xml_document& doc) {
    size_t bytes = 0;
    for (pugi::xml_node list : doc.child("SERVERLISTS").children("SERVERLIST")) {
        bytes += std::strlen(list.attribute("NAME").value());
        for (pugi::xml_node server : list.children("SERVER")) {
            bytes += std::strlen(server.attribute("NAME").value());
            for (pugi::xml_node value : server.children("VALUE"))
                bytes += std::strlen(value.attribute("NAME").value()) + std::strlen(value.child_value());
        }
    }
    return bytes;
}

// The same content as XML in memory, beside BM_LoadListText100k.
static void BM_PugixmlParseSameContent(benchmark::State& state) {
    ListFileDir files(20, 5000);
    const std::string xml = AsXml(files.text);
    for (auto _ : state) {
        pugi::xml_document doc;
        const pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
        if (!r)
            state.SkipWithError(r.description());
        benchmark::DoNotOptimize(WalkXml(doc));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_PugixmlParseSameContent)->Unit(benchmark::kMillisecond);

// The same content as an XML file, beside BM_LoadListFile100k.
static void BM_PugixmlLoadFileSameContent(benchmark::State& state) {
    ListFileDir files(20, 5000);
    const std::string path = files.dir.Path() + "KordaxServers.xml";
    std::ofstream(path, std::ios::binary) << AsXml(files.text);
    for (auto _ : state) {
        pugi::xml_document doc;
        const pugi::xml_parse_result r = doc.load_file(path.c_str());
        if (!r)
            state.SkipWithError(r.description());
        benchmark::DoNotOptimize(WalkXml(doc));
    }
}
BENCHMARK(BM_PugixmlLoadFileSameContent)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
