// The main window's benchmarks: a QApplication that can host the embedded
// browser, and the child process that the start-up benchmark times.
#include "../tests/RefusedPort.h"
#include "../tests/app/WebPanes.h"
#include "MainWindowBench.h"

#include "app/BrowserEngine.h"
#include "app/TfrmMain.h"
#include "config/IConfig.h"
#include "serverlists/ListFileCodec.h"
#include "serverlists/MemoryViews.h"
#include "serverlists/ServerItem.h"
#include "serverlists/ServerLists.h"
#include "serverlists/ServerRows.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

void WriteMainWindowAppDir(const std::string& dir, int count, const std::function<void(int, ServerItem&)>& fill,
                           const std::vector<std::pair<std::string, std::string>>& settings) {
    std::ifstream shipped(KORDAX_SOURCE_DIR "/config/KordaxVuraza.cfg", std::ios::binary);
    std::ostringstream text;
    text << shipped.rdbuf();
    std::vector<IConfig::Entry> entries = IConfig::Parse(text.str());
    auto set = [&](const std::string& key, const std::string& value) {
        for (auto& entry : entries)
            if (entry.first == key)
                entry.second = value;
    };
    // The start-up update check meets a refused connection, not the shipped
    // address (where the start-up benchmark serves its pages). The port is
    // held until the benchmark process ends; its start-up children read it too.
    static const RefusedPort noUpdateSite;
    set("KordaxFolder", dir + "game");
    set("LastServerList", "Bench");
    set("UpdateURL", noUpdateSite.Url("update/"));
    for (const auto& [key, value] : settings)
        set(key, value);
    std::ofstream(dir + "KordaxVuraza.cfg", std::ios::binary) << IConfig::Serialize(entries);

    MemoryListSelector selector;
    ServerRows view;
    ServerLists lists(&selector, &view, nullptr, ServerLists::Engines::None);
    ServerList* list = lists.AddList("Bench");
    // Empty entries in one step (a look-up by rid per entry would take a square of the count).
    list->ReadRecords(std::vector<ListFileCodec::ServerRecord>(size_t(count)));
    for (int i = 0; i < count; ++i)
        fill(i, *list->Items()[size_t(i)]);
    std::ofstream(dir + "KordaxServers.cfg", std::ios::binary) << lists.Serialize();
}

namespace {
void FillVariedServer(int i, ServerItem& s, std::mt19937& random) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    static const char* const kWords[] = {"alpha", "Bravo", "charlie", "Delta", "echo", "Foxtrot", "golf", "Hotel"};
    static const char* const kTypes[] = {"COOP", "DM", "TDM", "KOTH", "CTF", "SD", "?"};
    static const char* const kCountries[] = {"Germany", "USA", "France", "New Zealand", "brazil", ""};
    s.SetAddress(std::to_string(pick(223) + 1) + "." + std::to_string(pick(256)) + "." + std::to_string(pick(256)) +
                     "." + std::to_string(pick(256)),
                 std::to_string(27000 + pick(1000)));
    s.SetGameName(std::string(kWords[pick(8)]) + " " + kWords[pick(8)] + " " + std::to_string(i));
    s.Edit([&](ServerData& d) { d.m_sPlayers = std::to_string(pick(33)) + "/" + std::to_string(8 + pick(25)); });
    s.Edit([&](ServerData& d) { d.m_sGameType = kTypes[pick(7)]; });
    s.Edit([&](ServerData& d) { d.m_sVersion = "1." + std::to_string(pick(10)) + "." + std::to_string(pick(10)); });
    s.Edit([&](ServerData& d) { d.m_sDedicated = pick(2) ? "Yes" : "No"; });
    s.Edit([&](ServerData& d) { d.m_sAllowSkins = pick(2) ? "Yes" : "No"; });
    s.Edit([&](ServerData& d) { d.m_sCountry = kCountries[pick(6)]; });
    s.Edit([&](ServerData& d) { d.m_Stats.Min = pick(300); });
    s.Edit([&](ServerData& d) { d.m_Stats.Max = d.m_Stats.Min + pick(200); });
    s.Edit([&](ServerData& d) { d.m_Stats.Avg = (d.m_Stats.Min + d.m_Stats.Max) / 2; });
    s.Edit([&](ServerData& d) { d.m_Stats.LossPercent = pick(5) * 25; });
}
}  // namespace

std::unique_ptr<TfrmMain> ShowVariedWindow(const std::string& dir, int count) {
    std::mt19937 random(7);
    WriteMainWindowAppDir(dir, count, [&](int i, ServerItem& s) { FillVariedServer(i, s, random); });
    auto window = std::make_unique<TfrmMain>();
    Find<QTimer>(*window, "m_pTimerRefresh").stop();
    window->resize(1000, 750);
    window->show();
    return window;
}

namespace {
void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

bool Exposed(QWidget& window) {
    return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed();
}
}  // namespace

int RunStartChild(int argc, char** argv) {
    const bool pages = argc > 2 && std::string(argv[2]) == "--pages";
    const bool bare = argc > 2 && std::string(argv[2]) == "--bare";
    // An empty window that stays, for a watcher outside the process.
    const bool stay = argc > 3 && std::string(argv[3]) == "--stay";
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(TfrmMain::kApplicationTitle));
    // The news page of the run, when given.
    if (argc > 3 && !stay)
        TfrmMain::s_sNewsPage = argv[3];
    std::unique_ptr<QMainWindow> window = bare ? std::make_unique<QMainWindow>() : std::make_unique<TfrmMain>();
    // The comparison window takes the main window's size from the shipped settings.
    if (bare) {
        window->resize(1024, 750);
        window->setWindowTitle(QStringLiteral("Kordax Rarizu (an empty Qt window)"));
    }
    window->show();
    QElapsedTimer limit;
    limit.start();
    while (!Exposed(*window) && limit.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    Say("shown");
    // What the process holds now, the window and its rows on the screen.
    if (std::ifstream status("/proc/self/status"); status)
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0)
                Say(("rss " + std::to_string(std::atol(line.c_str() + 6))).c_str());
    if (stay)
        return QApplication::exec();
    // The browsers come once the window has painted itself, and load at once.
    int loaded = 0;
    if (pages)
        for (const char* browser : {"www", "wwwNews"})
            QObject::connect(&WebView(*window, browser), &QWebEngineView::loadFinished, [&loaded] { ++loaded; });
    while (pages && loaded < 2 && limit.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (pages)
        Say("loaded");
    // The figure is taken; the browser's shutdown is not part of it.
    std::fflush(stdout);
    ::_exit(0);
}

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--show-window")
        return RunStartChild(argc, argv);
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareBrowserEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(TfrmMain::kApplicationTitle));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
