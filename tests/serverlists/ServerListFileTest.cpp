#include "ErrorOf.h"
#include "FileSizeLimit.h"
#include "ModelFixture.h"
#include "platform/KordaxError.h"
#include "serverlists/ListFileCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sys/stat.h>

namespace {
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(KORDAX_TEST_DATA) + "/serverlists/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string LoadError(ModelFixture& m, const std::string& text) {
    m.dir.Write("KordaxServers.cfg", text);
    try {
        m.lists->LoadFromFile();
    } catch (const KordaxError& e) {
        return e.Message();
    }
    return "(no error)";
}

// Lists and entries in one line: "list{name@ip:port rRid|...} ...".
std::string Summary(const ServerLists& lists) {
    std::string out;
    for (const auto& list : lists.Lists()) {
        out += (out.empty() ? "" : " ") + list->Name() + "{";
        for (const auto& item : list->Items())
            out += (out.back() == '{' ? "" : "|") + item->Data().m_sGameName + "@" + item->GetAddress() + " r" +
                   std::to_string(item->Data().m_nRid);
        out += "}";
    }
    return out;
}

const char* const kServerLine =
    "\t\t<SERVER NAME = \"S\">\r\n"
    "\t\t\t<VALUE NAME = \"IP\">\"10.0.0.9\"<\\VALUE>\r\n";
}  // namespace

TEST(ServerListFileTest, RoundTripIsByteExact) {
    ModelFixture m(ServerLists::Engines::None);
    const std::string text = Fixture("two_lists.cfg");
    m.dir.Write("KordaxServers.cfg", text);
    m.lists->LoadFromFile();
    ASSERT_EQ(m.lists->Lists().size(), 2u);
    const ServerList& clan = *m.lists->Lists()[0];
    ASSERT_EQ(clan.Items().size(), 2u);
    const ServerItem& s = *clan.Items()[0];
    EXPECT_EQ(s.Data().m_sGameName, "Arena");
    EXPECT_EQ(s.GetAddress(), "10.0.0.1:27888");
    EXPECT_EQ(s.Data().m_nRid, 42);
    EXPECT_TRUE(s.Data().m_bIsStat);
    EXPECT_EQ(s.Data().m_Stats.Avg, 27);
    EXPECT_EQ(m.lists->Lists()[1]->Name(), " Empty ");  // blanks are part of the name
    EXPECT_TRUE(m.lists->Lists()[1]->Items().empty());
    // No LastServerList match: the list added last stays selected.
    EXPECT_EQ(m.selector.Text(), " Empty ");

    m.lists->SaveToFile();
    EXPECT_EQ(m.dir.Read("KordaxServers.cfg"), text);
}

TEST(ServerListFileTest, LastServerListIsSelected) {
    ModelFixture m(ServerLists::Engines::None, "Clan wars");
    m.dir.Write("KordaxServers.cfg", Fixture("two_lists.cfg"));
    m.lists->LoadFromFile();
    EXPECT_EQ(m.selector.Text(), "Clan wars");
    EXPECT_EQ(m.view.RowCount(), 0);  // rows come with ShowCurrentList
}

TEST(ServerListFileTest, NeverMeasuredServerIsWrittenUnmeasured) {
    ModelFixture m(ServerLists::Engines::None);
    m.lists->AddList("New")->FindOrAddByRid(0, false)->SetAddress("10.0.0.1", "5");
    EXPECT_NE(m.lists->Serialize().find("\t\t\t<VALUE NAME = \"Min\">\"-1\"<\\VALUE>\r\n"
                                        "\t\t\t<VALUE NAME = \"Max\">\"-1\"<\\VALUE>\r\n"
                                        "\t\t\t<VALUE NAME = \"Avg\">\"-1\"<\\VALUE>\r\n"
                                        "\t\t\t<VALUE NAME = \"Loss\">\"100\"<\\VALUE>\r\n"),
              std::string::npos);
}

TEST(ServerListFileTest, ReaderRules) {
    {  // Missing file: no lists, no message.
        ModelFixture m(ServerLists::Engines::None);
        m.lists->LoadFromFile();
        EXPECT_TRUE(m.lists->Lists().empty());
    }
    {  // Two elements with one name merge; unknown names are ignored; the last of a repeated name wins.
        ModelFixture m(ServerLists::Engines::None);
        m.dir.Write("KordaxServers.cfg",
                    "<SERVERLISTS><SERVERLIST NAME = \"A\">"
                    "<SERVER NAME = \"one\">\r\n<VALUE NAME = \"Port\">\"1\"<\\VALUE><VALUE NAME = \"Odd\">\"x\"<\\VALUE>"
                    "<VALUE NAME = \"Port\">\"2\"<\\VALUE>\r\n<\\SERVER><\\SERVERLIST>"
                    "<SERVERLIST NAME = \"B\"><\\SERVERLIST>"
                    "<SERVERLIST NAME = \"A\"><SERVER NAME = \"two\">\r\n\r\n<\\SERVER><\\SERVERLIST><\\SERVERLISTS>");
        m.lists->LoadFromFile();
        ASSERT_EQ(m.lists->Lists().size(), 2u);
        const auto& a = m.lists->FindList("A")->Items();
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0]->Port(), "2");
        EXPECT_EQ(a[1]->Data().m_sGameName, "two");
        EXPECT_EQ(a[1]->Data().m_Stats.LossPercent, 100);
    }
    {  // A SERVER written on one line loses its first and last value.
        ModelFixture m(ServerLists::Engines::None);
        m.dir.Write("KordaxServers.cfg",
                    "<SERVERLISTS><SERVERLIST NAME = \"A\"><SERVER NAME = \"S\">"
                    "<VALUE NAME = \"IP\">\"10.0.0.1\"<\\VALUE><VALUE NAME = \"Country\">\"NZ\"<\\VALUE>"
                    "<VALUE NAME = \"Port\">\"7\"<\\VALUE><\\SERVER><\\SERVERLIST><\\SERVERLISTS>");
        m.lists->LoadFromFile();
        const ServerItem& s = *m.lists->FindList("A")->Items().at(0);
        EXPECT_EQ(s.IP(), "");
        EXPECT_EQ(s.Data().m_sCountry, "NZ");
        EXPECT_EQ(s.Port(), "");
    }
}

TEST(ServerListFileTest, FailureMessagesKeepWhatWasRead) {
    const std::pair<std::string, std::string> cases[] = {
        {"<serverlists><\\serverlists>", "Invalid line in KordaxServers.cfg !"},
        {"<SERVERLISTS>", "Invalid line in KordaxServers.cfg !"},
        {"<SERVERLISTS><SERVERLIST NAME = A><\\SERVERLIST><\\SERVERLISTS>", "Invalid string in script file !"},
        {"<SERVERLISTS><SERVERLIST NAME = \"A\"><SERVER NAME = \"S\">x<\\SERVER><\\SERVERLIST><\\SERVERLISTS>",
         "Invalid string in script file !"},
        {std::string("<SERVERLISTS><SERVERLIST NAME = \"A\">") + kServerLine +
             "<VALUE NAME = \"Rid\">\"4x\"<\\VALUE>\r\n<\\SERVER><\\SERVERLIST><\\SERVERLISTS>",
         "'4x' is not a valid integer value"},
    };
    for (const auto& [text, message] : cases) {
        ModelFixture m(ServerLists::Engines::None);
        EXPECT_EQ(LoadError(m, text), message) << text;
    }
    // What was read before the failure stays.
    ModelFixture m(ServerLists::Engines::None);
    LoadError(m, cases[4].first);
    ASSERT_NE(m.lists->FindList("A"), nullptr);
    EXPECT_EQ(m.lists->FindList("A")->Items().size(), 1u);
    EXPECT_EQ(m.lists->FindList("A")->FindByAddress("10.0.0.9", 0), nullptr);
}

// Texts the writer never makes: they read as the tagged text search always
// read them, elements ending at the first closing tag after them, values met
// in file order and a failure keeping what was read before it.
TEST(ServerListFileTest, OddTextsReadAsTheTaggedTextSearchReadsThem) {
    auto file = [](const std::string& lists) { return "<SERVERLISTS>" + lists + "<\\SERVERLISTS>"; };
    auto list = [](const std::string& servers) { return "<SERVERLIST NAME = \"A\">" + servers + "<\\SERVERLIST>"; };
    auto server = [](const std::string& values) { return "<SERVER NAME = \"s\">\r\n" + values + "\r\n<\\SERVER>"; };
    auto value = [](const std::string& name, const std::string& text) {
        return "<VALUE NAME = \"" + name + "\">\"" + text + "\"<\\VALUE>";
    };
    const struct {
        std::string text, error, lists;
    } cases[] = {
        // The first bad number in file order fails, also one a later value of its name would replace.
        {file(list(server(value("Min", "m") + value("Rid", "r")))), "'m' is not a valid integer value", "A{s@: r0}"},
        {file(list(server(value("Rid", "x") + value("Rid", "5")))), "'x' is not a valid integer value", "A{s@: r0}"},
        {file(list(server(value("Rid", "3") + value("IP", "1.2.3.4") + value("Rid", "4")))), "", "A{s@1.2.3.4: r4}"},
        // Values before a failure stay; the address is taken only from a whole element.
        {file(list(server(value("IP", "1.2.3.4") + value("Rid", "9") + "<VALUE>\"x\"<\\VALUE>"))),
         "Invalid string in script file !", "A{s@: r9}"},
        {file(list("<SERVER>x<\\SERVER>")), "Invalid string in script file !", "A{@: r0}"},
        // A closing tag inside a value ends the server there, and one inside a list's content the list.
        {file(list(server(value("IP", "x<\\SERVER>")) + server(value("Rid", "2")))), "", "A{s@: r0|s@: r2}"},
        // "<SERVERLISTS>" inside the file is a list to the search; the file ends at its first closing tag.
        {"<SERVERLISTS><SERVERLIST NAME = \"A\"><\\SERVERLIST><SERVERLISTS><SERVERLIST NAME = \"B\"><\\SERVERLIST>"
         "<\\SERVERLISTS><SERVERLIST NAME = \"C\"><\\SERVERLIST><\\SERVERLISTS>",
         "", "A{} B{}"},
        // A list without a name in its opening tag has the first NAME of its content.
        {file("<SERVERLIST>" + server("") + "<\\SERVERLIST>"), "", "s{s@: r0}"},
    };
    for (const auto& c : cases) {
        ModelFixture m(ServerLists::Engines::None);
        std::string error;
        try {
            m.lists->LoadFromText(c.text, [] { return std::string(); });
        } catch (const KordaxError& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(Summary(*m.lists), c.lists) << c.text;
    }
}

TEST(ServerListFileTest, CodecWritesWhatItReadByteForByte) {
    const std::string text = Fixture("two_lists.cfg");
    const ListFileCodec::ListFile file = ListFileCodec::Decode(text);
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.lists.size(), 2u);
    const ListFileCodec::ServerRecord& arena = file.lists[0].servers.at(0);
    EXPECT_EQ(arena.name, "Arena");
    EXPECT_EQ(arena.Value(ListFileCodec::Field::Port), "27888");
    EXPECT_TRUE(arena.inFileOrder.empty());
    EXPECT_EQ(ListFileCodec::Encode(file.lists), text);
}

TEST(ServerListFileTest, FailedSaveKeepsOldFileAndSaysSo) {
    ModelFixture m(ServerLists::Engines::None);
    m.dir.Write("KordaxServers.cfg", "old lists");
    m.lists->AddList("A");
    {
        const FileSizeLimit limit(8);
        EXPECT_EQ(ErrorOf([&] { m.lists->SaveToFile(); }),
                  "Could not write file: " + m.dir.Path() + "KordaxServers.cfg");
    }
    EXPECT_EQ(m.dir.Read("KordaxServers.cfg"), "old lists");
}

// A missing list file means no lists yet; one that is refused is said so,
// or the next save would replace it unseen.
TEST(ServerListFileTest, ListFileThatIsNoRegularFileIsReported) {
    ModelFixture m(ServerLists::Engines::None);
    const std::string path = m.dir.Path() + "KordaxServers.cfg";
    EXPECT_EQ(ErrorOf([&] { m.lists->LoadFromFile(); }), "(no error)");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf([&] { m.lists->LoadFromFile(); }),
              "Could not open file: " + path + "\r\nIt is not a regular file !");
    EXPECT_EQ(ErrorOf([&] { m.lists->SaveToFile(); }), "Could not write file: " + path);
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

// The file has no escapes: a text that would not read back as written is
// refused, the save fails with a message and the old file stays.
TEST(ServerListFileTest, TextsThatWouldNotReadBackAreNeverWritten) {
    ModelFixture m(ServerLists::Engines::None);
    m.dir.Write("KordaxServers.cfg", "old lists");
    ServerList* list = m.lists->AddList("A");
    ServerItem* server = list->FindOrAddByRid(1, false);
    server->SetAddress("10.0.0.1", "27888");
    const struct {
        const char* what;
        std::function<void()> spoil;
        std::string text;
    } cases[] = {
        {"a value closing its element", [&] { server->Edit([](ServerData& d) { d.m_sVersion = "1<\\VALUE><\\SERVER>"; }); }, "1<\\VALUE><\\SERVER>"},
        {"a zero byte", [&] { server->Edit([](ServerData& d) { d.m_sCountry = std::string("N\0Z", 3); }); }, std::string("N\0Z", 3)},
        {"a name ending its tag", [&] { server->Edit([](ServerData& d) { d.m_sGameName = "a\">b"; }); }, "a\">b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->Edit([&](ServerData& d) { d.m_sVersion = d.m_sCountry = ""; });
        server->Edit([&](ServerData& d) { d.m_sGameName = "S"; });
        c.spoil();
        EXPECT_EQ(ErrorOf([&] { m.lists->SaveToFile(); }),
                  "The server lists cannot be saved: the text \"" + c.text + "\" would not read back from the list file !");
        EXPECT_EQ(m.dir.Read("KordaxServers.cfg"), "old lists");
    }
    // A quote or an angle bracket alone reads back as written.
    server->Edit([&](ServerData& d) { d.m_sVersion = d.m_sCountry = ""; });
    server->Edit([&](ServerData& d) { d.m_sGameName = "S"; });
    server->Edit([&](ServerData& d) { d.m_sAllowSkins = "a \"quoted\" <b> value"; });
    m.lists->SaveToFile();
    ModelFixture again(ServerLists::Engines::None);
    again.dir.Write("KordaxServers.cfg", m.dir.Read("KordaxServers.cfg"));
    again.lists->LoadFromFile();
    EXPECT_EQ(again.lists->Lists().at(0)->Items().at(0)->Data().m_sAllowSkins, "a \"quoted\" <b> value");
}
