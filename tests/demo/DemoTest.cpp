// The demo launcher (tools/demo/kordax_demo.py) as a newcomer starts it:
// the rows of the window fill with the simulator's answers, and whatever the
// demo started is gone once the program ends, closed or killed.
#include "TempAppDir.h"
#include "query/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
const std::string kLauncher = KORDAX_SOURCE_DIR "/tools/demo/kordax_demo.py";
constexpr uint32_t kLongMs = 120000;  // safety nets only

// The tab-separated fields of a line, empty ones included (an untitled window's).
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// What the launcher says before it becomes the program.
struct DemoStart {
    std::string folder;
    int supervisor = 0;
    int simulator = 0;
};

DemoStart ReadStart(ChildProcess& demo) {
    DemoStart start;
    const std::regex said("demo folder (\\S+); supervisor ([0-9]+), simulator ([0-9]+);");
    for (std::string line; demo.ReadLine(line, kLongMs);) {
        std::smatch m;
        if (std::regex_search(line, m, said)) {
            start.folder = m[1];
            start.supervisor = std::stoi(m[2]);
            start.simulator = std::stoi(m[3]);
            break;
        }
    }
    return start;
}

// A process has ended when it is gone or only waits to be reaped: nothing
// reaps the demo's processes here once their parent has ended.
bool Ended(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return true;
    const size_t paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z';
}

bool EndsWithin(int pid, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (Ended(pid))
            return true;
        usleep(20000);
    }
    return Ended(pid);
}

// The simulator's servers by name, from the table the demo wrote.
std::map<std::string, std::vector<std::string>> ServedTable(const std::string& folder) {
    std::map<std::string, std::vector<std::string>> table;
    std::ifstream in(folder + "/servers.tsv");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') {
            auto f = Fields(line);
            table[f[1]] = f;
        }
    return table;
}

class DemoTest : public ::testing::Test {
protected:
    // The demo folder, and the program's runtime files, go into a folder of the test's own.
    DemoTest() { setenv("TMPDIR", m_tmp.Path().c_str(), 1); }
    ~DemoTest() override { unsetenv("TMPDIR"); }

    void ExpectEverythingEnded(const DemoStart& start) {
        for (const auto& [name, pid] : {std::pair{"supervisor", start.supervisor}, {"simulator", start.simulator}})
            if (!EndsWithin(pid, 30000)) {
                ADD_FAILURE() << "the " << name << " (" << pid << ") outlived the program";
                ::kill(pid, SIGKILL);
            }
        EXPECT_FALSE(fs::exists(start.folder)) << start.folder;
    }

    TempAppDir m_tmp;
};
}  // namespace

TEST_F(DemoTest, RowsFillWithTheSimulatorsAnswersAndClosingTheWindowStopsTheDemo) {
    ChildProcess demo({"/usr/bin/env", "python3", kLauncher, "--bin", KORDAX_BIN_DIR, "--program",
                       std::string(KORDAX_BIN_DIR) + "/demo_probe"});
    const DemoStart start = ReadStart(demo);
    ASSERT_FALSE(start.folder.empty()) << demo.Out() << demo.Err();
    const auto served = ServedTable(start.folder);
    ASSERT_EQ(served.size(), 30u);

    std::vector<std::string> lists, modals, joined;
    std::vector<std::vector<std::string>> rows;
    bool closed = false;
    for (std::string line; !closed && demo.ReadLine(line, kLongMs);) {
        const auto f = Fields(line);
        if (f[0] == "list")
            lists.push_back(f[1]);
        else if (f[0] == "modal")
            modals.push_back(f[1]);
        else if (f[0] == "row")
            rows.push_back(f);
        else if (f[0] == "joined")
            joined = f;
        closed = f[0] == "closed";
    }
    ASSERT_TRUE(closed) << demo.Out() << demo.Err();
    EXPECT_EQ(lists, (std::vector<std::string>{"Favourites", "Late Night"}));
    // The demo's update site offers a newer version at start; the join link later brings the
    // server info window, which has no caption.
    EXPECT_EQ(modals, (std::vector<std::string>{"New version of Kordax Rarizu available", ""}));

    const std::vector<std::string> kTypes{"COOP", "DM", "TDM", "KOTH", "TKOTH", "CTF", "SD", "AD", "FB"};
    int answered = 0;
    ASSERT_EQ(rows.size(), 13u) << demo.Out();
    for (const auto& row : rows) {
        // row ADDRESS NAME PLAYERS TYPE VERSION MIN MAX LOSS ICON
        const auto it = served.find(row[2]);
        if (it == served.end()) {
            // The server that is down keeps its stored name and never answers.
            EXPECT_EQ(row[2], "Gone Server");
            EXPECT_EQ(row[3], "");
            EXPECT_EQ(row[9], "16") << "red";
            continue;
        }
        ++answered;
        // address name players/max type dedicated version delay drop-every
        const auto& s = it->second;
        EXPECT_EQ(row[1].rfind(s[0] + ":", 0), 0u) << row[1] << " serves " << row[2];
        EXPECT_EQ(row[3], s[2]) << row[2];
        EXPECT_EQ(row[4], kTypes.at(std::stoul(s[3]))) << row[2];
        const std::regex version("([0-9]+)\\.([0-9]+)\\.([0-9]+)");
        EXPECT_EQ(row[5], std::regex_replace(s[5], version, "0$1.0$2.0$3")) << row[2];
        // The answer's time against the thresholds (green to 100 ms, yellow to 200 ms):
        // a server that waits longer than that can only be yellow or red.
        const int ms = std::stoi(row[7]), delay = std::stoi(s[6]);
        EXPECT_GE(ms, delay) << row[2];
        EXPECT_EQ(row[8], "0%") << row[2];
        EXPECT_EQ(row[9], ms <= 100 ? "14" : ms <= 200 ? "15" : "16") << row[2] << " " << ms << " ms";
    }
    EXPECT_EQ(answered, 12);

    // The lobby's join link of a server in neither list: the server info window reads its
    // key from the lobby's join page, and the new row shows that server's answer.
    ASSERT_EQ(joined.size(), 10u) << demo.Out();
    const auto& copper = served.at("Copper Mine");
    EXPECT_EQ(joined[1].rfind(copper[0] + ":", 0), 0u) << joined[1];
    EXPECT_EQ(joined[3], copper[2]);
    EXPECT_EQ(joined[4], "CTF");

    int code = -1;
    EXPECT_TRUE(demo.Wait(kLongMs, code));
    EXPECT_EQ(code, 0);
    ExpectEverythingEnded(start);
}

TEST_F(DemoTest, KillingTheProgramStopsTheDemo) {
    ChildProcess demo({"/usr/bin/env", "python3", kLauncher, "--bin", KORDAX_BIN_DIR});
    const DemoStart start = ReadStart(demo);
    ASSERT_FALSE(start.folder.empty()) << demo.Out() << demo.Err();
    ASSERT_FALSE(Ended(start.supervisor));
    ASSERT_FALSE(Ended(start.simulator));
    // The launcher has become the program: same process.
    ASSERT_EQ(::kill(demo.Pid(), SIGKILL), 0);
    int code = 0;
    EXPECT_TRUE(demo.Wait(kLongMs, code));
    ExpectEverythingEnded(start);
}

TEST_F(DemoTest, HelpAndAMissingBuildAreSaidPlainly) {
    std::string out, err;
    EXPECT_EQ(ChildProcess::Run({"/usr/bin/env", "python3", kLauncher, "--help"}, out, err), 0);
    EXPECT_NE(out.find("--keep"), std::string::npos) << out;
    EXPECT_EQ(ChildProcess::Run({"/usr/bin/env", "python3", kLauncher, "--bin", m_tmp.Path()}, out, err), 2);
    EXPECT_NE(err.find("is missing: build first"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(m_tmp.Path())) << "no demo folder is made";
}
