// rarizu lists, run as a process.
#include "../query/ChildProcess.h"
#include "TempAppDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {
const std::string kRarizu = KORDAX_BIN_DIR "/rarizu";
const std::string kTwoLists = KORDAX_TEST_DATA "/serverlists/two_lists.cfg";
}  // namespace

TEST(ListsCommandTest, PrintsAndWritesWithTheProgramsOwnReaderAndWriter) {
    TempAppDir dir;
    std::string out, err;
    ASSERT_EQ(ChildProcess::Run({kRarizu, "lists", "--json", kTwoLists, "--save-to", dir.Path() + "copy.cfg"}, out, err),
              0)
        << err;
    std::istringstream lines(out);
    std::string first, second, extra;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_FALSE(std::getline(lines, extra));  // one line per server; the empty list has none
    EXPECT_EQ(first,
              "{\"list\":\"Clan wars\",\"name\":\"Arena\",\"ip\":\"10.0.0.1\",\"port\":\"27888\",\"key\":\"NK=xyz&CK=\","
              "\"players\":\"3/16\",\"type\":\"CTF\",\"version\":\"01.02.03\",\"dedicated\":\"Yes\",\"skins\":\"Yes\","
              "\"country\":\"NZ\",\"rid\":42,\"is_stat\":true,\"min\":20,\"max\":35,\"avg\":27,\"loss\":0}");
    EXPECT_NE(second.find("\"min\":-1,\"max\":-1,\"avg\":-1,\"loss\":100}"), std::string::npos);

    std::string original, copy;
    original = [] {
        std::ifstream in(kTwoLists, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_EQ(dir.Read("copy.cfg"), original);
}

// Only the servers that the window's filter shows are printed; the list
// headers say how many of how many.
TEST(ListsCommandTest, FilterPrintsOnlyTheMatchingServers) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"ping<30 free", {"10.0.0.1"}},
        {"UNKNOWN", {"host.example"}},
        {"loss>50", {}},  // the second server never answered
    };
    std::string out, err;
    for (const auto& [filter, addresses] : cases) {
        ASSERT_EQ(ChildProcess::Run({kRarizu, "lists", kTwoLists, "--json", "--filter", filter}, out, err), 0) << err;
        std::vector<std::string> printed;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            const size_t ip = line.find("\"ip\":\"") + 6;
            printed.push_back(line.substr(ip, line.find('"', ip) - ip));
        }
        EXPECT_EQ(printed, addresses) << filter;
    }
    ASSERT_EQ(ChildProcess::Run({kRarizu, "lists", kTwoLists, "--filter", "nz"}, out, err), 0) << err;
    EXPECT_EQ(out.substr(0, out.find('\n', out.find('\n') + 1)),
              "Clan wars (1 of 2 servers)\n  10.0.0.1:27888        Arena           3/16    CTF   01.02.03 Yes min 20 max 35 avg 27 loss 0%");
    EXPECT_NE(out.find("\n Empty  (0 of 0 servers)\n"), std::string::npos) << out;
}

// Texts in the JSON are read as the window reads them: UTF-8 when valid, else
// Latin-1; every character past ASCII and every control goes out as \uXXXX.
TEST(ListsCommandTest, JsonTextsAreDecodedAsTheWindowDoes) {
    const std::pair<std::string, std::string> cases[] = {
        {"Caf\xC3\xA9", "Caf\\u00e9"},                            // UTF-8 as the window saves it
        {"Caf\xE9", "Caf\\u00e9"},                                 // Latin-1 from an old file
        {"a\x80", "a\\u0080"},                                     // a lone continuation byte
        {"\xC0\xAF", "\\u00c0\\u00af"},                            // an overlong form
        {"\xED\xA0\x80", "\\u00ed\\u00a0\\u0080"},                 // a surrogate
        {"\xE2\x80\xA8|\xE2\x80\xA9\xC2\x85", "\\u2028|\\u2029\\u0085"},  // separators, a C1 control
        {"\xF0\x9F\x8E\xAE", "\\ud83c\\udfae"},                     // past the BMP: a surrogate pair
        {"\x01\x7F\\/", "\\u0001\\u007f\\\\/"},
    };
    std::string file = "<SERVERLISTS>\r\n";
    for (const auto& [name, json] : cases)
        file += "<SERVERLIST NAME = \"" + name + "\">\r\n<SERVER NAME = \"" + name + "\">\r\n<\\SERVER>\r\n<\\SERVERLIST>\r\n";
    TempAppDir dir;
    dir.Write("texts.cfg", file + "<\\SERVERLISTS>");
    std::string out, err;
    ASSERT_EQ(ChildProcess::Run({kRarizu, "lists", "--json", dir.Path() + "texts.cfg"}, out, err), 0) << err;
    std::istringstream lines(out);
    for (const auto& [name, json] : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << json;
        EXPECT_EQ(line.substr(0, line.find(",\"ip\"")), "{\"list\":\"" + json + "\",\"name\":\"" + json + "\"");
    }
}

TEST(ListsCommandTest, FailuresAndUsage) {
    TempAppDir dir;
    dir.Write("lower.cfg", "<serverlists><\\serverlists>");
    std::string out, err;
    EXPECT_EQ(ChildProcess::Run({kRarizu, "lists", dir.Path() + "lower.cfg"}, out, err), 1);
    EXPECT_EQ(err, "Invalid line in KordaxServers.cfg !\n");
    EXPECT_EQ(ChildProcess::Run({kRarizu, "lists", dir.Path() + "missing.cfg"}, out, err), 1);
    EXPECT_EQ(err, "Could not open file: " + dir.Path() + "missing.cfg\n");
    EXPECT_EQ(ChildProcess::Run({kRarizu, "lists"}, out, err), 2);
    EXPECT_EQ(ChildProcess::Run({kRarizu, "lists", kTwoLists, "--bogus"}, out, err), 2);
}

// Refused at once: what is no regular file is neither read nor replaced.
TEST(ListsCommandTest, RefusesWhatIsNoRegularFile) {
    TempAppDir dir;
    ASSERT_EQ(::mkfifo((dir.Path() + "fifo").c_str(), 0600), 0);  // no writer: a read would wait for ever
    std::filesystem::create_symlink("/dev/zero", dir.Path() + "zero");
    std::filesystem::create_directory(dir.Path() + "folder");
    // Only nodes made here are save targets: a fault must not be able to reach a system path.
    std::vector<std::string> targets = {"fifo", "folder"};
    // What /dev/full is, made here: a save run as root must leave a device node alone.
    if (::geteuid() == 0 && ::mknod((dir.Path() + "full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0)
        targets.push_back("full");

    std::string out, err;
    for (const char* name : {"fifo", "zero"}) {
        const std::string path = dir.Path() + name;
        EXPECT_EQ(ChildProcess::Run({kRarizu, "lists", path}, out, err), 1);
        EXPECT_EQ(err, "Could not open file: " + path + "\nIt is not a regular file !\n");
    }
    for (const std::string& name : targets) {
        const std::string path = dir.Path() + name;
        struct stat was {}, is {};
        ::lstat(path.c_str(), &was);
        EXPECT_EQ(ChildProcess::Run({kRarizu, "lists", kTwoLists, "--save-to", path}, out, err), 1) << name;
        EXPECT_EQ(err, "Could not write file: " + path + "\n");
        ::lstat(path.c_str(), &is);
        EXPECT_EQ(is.st_mode, was.st_mode) << name;
        EXPECT_EQ(is.st_rdev, was.st_rdev) << name;
    }
}

TEST(ListsCommandTest, QueryEveryServerOfANamedList) {
    TempAppDir dir;
    VexaSimulator sim({"--port", "0", "--port", "0", "--name", "Sim %p"});
    const std::string a = std::to_string(sim.Ports()[0]), b = std::to_string(sim.Ports()[1]);
    // The second list holds the same servers: only the named list is queried.
    dir.Write("lists.cfg", "<SERVERLISTS>\r\n<SERVERLIST NAME = \"Mine\">\r\n"
                           "<SERVER NAME = \"x\">\r\n<VALUE NAME = \"IP\">\"127.0.0.1\"<\\VALUE>\r\n"
                           "<VALUE NAME = \"Port\">\"" + a + "\"<\\VALUE>\r\n<\\SERVER>\r\n"
                           "<SERVER NAME = \"no address yet\">\r\n\r\n<\\SERVER>\r\n"
                           "<SERVER NAME = \"y\">\r\n<VALUE NAME = \"IP\">\"127.0.0.1\"<\\VALUE>\r\n"
                           "<VALUE NAME = \"Port\">\"" + b + "\"<\\VALUE>\r\n<\\SERVER>\r\n"
                           "<\\SERVERLIST>\r\n<SERVERLIST NAME = \"Other\"><\\SERVERLIST>\r\n<\\SERVERLISTS>");
    std::string out, err;
    ASSERT_EQ(ChildProcess::Run({kRarizu, "query", "--json", "--file", dir.Path() + "lists.cfg", "--list", "Mine"}, out,
                                err),
              0)
        << err;
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> addresses;
    while (std::getline(lines, line)) {
        EXPECT_NE(line.find("\"answered\":true"), std::string::npos) << line;
        addresses.push_back(line.substr(0, line.find(",")));
    }
    EXPECT_EQ(addresses, (std::vector<std::string>{"{\"address\":\"127.0.0.1:" + a + "\"",
                                                   "{\"address\":\"127.0.0.1:" + b + "\""}));

    EXPECT_EQ(ChildProcess::Run({kRarizu, "query", "--file", dir.Path() + "lists.cfg", "--list", "Nope"}, out, err), 1);
    EXPECT_EQ(err, "There is no server list named \"Nope\" in " + dir.Path() + "lists.cfg !\n");
    EXPECT_EQ(ChildProcess::Run({kRarizu, "query", "--file", dir.Path() + "lists.cfg"}, out, err), 2);
}
