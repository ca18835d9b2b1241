// The memory a history file of the largest size costs its readers: a
// legitimate full file of one server (32 MB, a query with its players every
// 2 s) and a crafted one of one-byte samples (40 MB). For each, rarizu
// history (figures and every sample, as JSON) measured from outside as a
// child process (its peak resident memory and wall time, beside rarizu
// --version, the process's floor), and a history window's All range: the
// growth of the process's peak beyond what the window took before, and the
// time from the click until the chart has its columns. The whole-file reader
// the chart used before is measured the same way, for comparison.
//
//   bench_history_memory [BIN_DIR]   (BIN_DIR: where rarizu is; the build's by default)
#include "ProcessMemory.h"
#include "TempBenchDir.h"
#include "history/HistoryCodec.h"
#include "history/HistoryFile.h"
#include "history/HistoryFrame.h"
#include "history/widgets/HistoryChart.h"
#include "history/widgets/TfrmHistory.h"
#include "serverlists/ServerHistory.h"

#include <QApplication>
#include <QElapsedTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
const std::string kServer = "10.0.0.1:27960";
constexpr int64_t kStartMs = 1'600'000'000'000;

// As the window writes it: a frame a minute, a query answered in 40-60 ms
// with its players every 2 s, until the file is full.
void WriteLegitimate(const std::string& path, size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << "KordaxRarizu history 1\n";
    size_t written = 23;
    int64_t t = kStartMs;
    for (int minute = 0; written < bytes; ++minute) {
        std::vector<HistoryStore::Unsaved> entries;
        const int hour = minute / 60;
        for (int i = 0; i < 30; ++i, t += 2000) {
            HistorySample s;
            s.timeMs = t;
            s.queryMs = 40 + (i * 7 + hour) % 21;
            s.players = (i / 90 + hour) % 16;
            s.maxPlayers = 16;
            entries.push_back({kServer, s});
        }
        const std::string frame = EncodeHistoryFrame(entries);
        if (written + frame.size() > bytes)
            break;
        out << frame;
        written += frame.size();
    }
}

// Frames of 4 MB of samples that take one byte each: nothing measured, no step.
void WriteCrafted(const std::string& path, size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << "KordaxRarizu history 1\n";
    // Ten frames fill it; each adds 24 bytes of head, its server and count and 4 of checksum.
    const size_t perFrame = (bytes - 23) / 10 - 64;
    for (size_t written = 23; written + perFrame + 64 <= bytes; written += perFrame + 64) {
        std::string payload;
        HistoryCodec::PutVarint(payload, 1);
        HistoryCodec::PutVarint(payload, kServer.size());
        payload += kServer;
        HistoryCodec::PutVarint(payload, perFrame);
        payload.append(perFrame, '\0');
        out << HistoryFrames::FrameOf(payload, kStartMs, kStartMs);
    }
}

struct Run {
    double seconds = 0;
    long peakKb = 0;
};

// Runs the programs this benchmark times, from a process forked before this
// one grew: a child's peak resident memory counts the pages of the process
// it was forked from until it runs its program, so they come from a small one.
class Spawner {
public:
    Spawner() {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            std::exit(2);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            Serve(toChild[0], fromChild[1]);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_to = toChild[1];
        m_from = fromChild[0];
    }
    ~Spawner() {
        ::close(m_to);
        ::close(m_from);
        ::waitpid(m_pid, nullptr, 0);
    }
    // A program's wall time and peak resident memory; its output goes nowhere.
    Run Time(const std::vector<std::string>& argv) {
        std::string line;
        for (const std::string& a : argv)
            line += a + '\t';
        line.back() = '\n';
        if (::write(m_to, line.data(), line.size()) != ssize_t(line.size()))
            return {};
        Run run;
        if (::read(m_from, &run, sizeof run) != ssize_t(sizeof run))
            return {};
        return run;
    }

private:
    static void Serve(int in, int out) {
        std::string pending;
        char buffer[4096];
        for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;) {
            pending.append(buffer, size_t(n));
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                std::vector<std::string> argv;
                std::stringstream fields(pending.substr(0, end));
                for (std::string field; std::getline(fields, field, '\t');)
                    argv.push_back(field);
                const Run run = RunChild(argv);
                if (::write(out, &run, sizeof run) != ssize_t(sizeof run))
                    return;
            }
        }
    }

    static Run RunChild(const std::vector<std::string>& argv) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        Run run;
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.peakKb = usage.ru_maxrss;
        return run;
    }

    pid_t m_pid = -1;
    int m_to = -1, m_from = -1;
};

// The growth of the peak beyond the present resident memory while body runs, and its time.
template <class Body>
Run Growth(Body body) {
    ResetPeak();
    const long before = StatusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    body();
    Run run;
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.peakKb = StatusKb("VmHWM:") - before;
    return run;
}

void Print(const char* what, const Run& run) {
    std::printf("  %-46s %8.1f MB %8.3f s\n", what, double(run.peakKb) / 1024.0, run.seconds);
}
}  // namespace

int main(int argc, char** argv) {
    // The folder first: the spawner's programs read KORDAX_APP_DIR.
    TempBenchDir dir;
    Spawner spawner;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::string bin = argc > 1 ? argv[1] : KORDAX_BIN_DIR;
    const std::string folder = dir.Path() + "History/";
    std::filesystem::create_directories(folder);
    const std::string path = folder + HistoryFileName("Bench");
    const std::string rarizu = bin + "/rarizu";

    const struct {
        const char* name;
        void (*write)(const std::string&, size_t);
        size_t bytes;
    } files[] = {
        {"a full file of one server (32 MB, a query every 2 s)", WriteLegitimate, size_t(32) << 20},
        {"a crafted file of one-byte samples (40 MB)", WriteCrafted, size_t(40) << 20},
    };
    std::printf("peak resident memory and wall time\n");
    for (const auto& file : files) {
        file.write(path, file.bytes);
        std::printf("%s: %.1f MB on disk\n", file.name, double(std::filesystem::file_size(path)) / (1 << 20));
        Print("rarizu --version (the process's floor)", spawner.Time({rarizu, "--version"}));
        Print("rarizu history --json --all", spawner.Time({rarizu, "history", "--json", "--all"}));
        Print("rarizu history --samples --json --all",
              spawner.Time({rarizu, "history", "--samples", "--json", "--all"}));

        TfrmHistory::Source source;
        source.nowMs = [] { return kStartMs + int64_t(400) * 24 * 3600 * 1000; };
        source.recent = [](int64_t) { return std::vector<HistorySample>(); };
        source.all = [path](const std::vector<HistorySample>& memory,
                            const std::function<void(const HistorySample&)>& take) {
            ServerHistory::ForEachSample(path, kServer, memory, take);
        };
        auto* window = new TfrmHistory(nullptr, "Bench", "127.0.0.1:27960", source);
        window->show();
        QApplication::processEvents();
        Print("history window, All (beyond the window's own)", Growth([&] {
                  window->ShowRange(TfrmHistory::Range::All);
                  while (window->m_pChart->SampleCount() == 0)
                      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                  window->m_pChart->repaint();
              }));
        delete window;
        Print("the whole-file reader the chart used before", Growth([&] {
                  std::ifstream in(path, std::ios::binary);
                  std::ostringstream bytes;
                  bytes << in.rdbuf();
                  const std::vector<HistorySample> all = ReadServerHistory(bytes.str(), kServer);
                  std::printf("  (%zu samples)\n", all.size());
              }));
    }
    return 0;
}
