// The README's layout table names the source folders: every folder it names
// exists, and every folder of the tree is named, so it stays true as folders come.
// Its picture of the libraries is the build's own target graph.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

TEST(ReadmeLayoutTest, NamesEveryFolderAndNoOther) {
    std::ifstream in(KORDAX_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const size_t start = readme.find("## Layout");
    ASSERT_NE(start, std::string::npos);
    const std::string layout = readme.substr(start, readme.find("\n## ", start + 1) - start);

    std::set<std::string> named;
    const std::regex folder("`([a-z0-9]+)/`");
    for (std::sregex_iterator it(layout.begin(), layout.end(), folder), end; it != end; ++it)
        named.insert((*it)[1]);
    for (const std::string& name : named)
        EXPECT_TRUE(fs::is_directory(fs::path(KORDAX_SOURCE_DIR) / name)) << name << "/ is named but missing";

    // Build trees and hidden folders are no part of the sources.
    for (const auto& entry : fs::directory_iterator(KORDAX_SOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && name[0] != '.' && name.rfind("build", 0) != 0) {
            EXPECT_TRUE(named.count(name)) << name << "/ is missing from the README's layout";
        }
    }
}

namespace {
// "name -> a, b" lines of the README's picture, or of the target graph.
using Edges = std::map<std::string, std::set<std::string>>;

Edges PictureEdges(const std::string& readme) {
    Edges edges;
    const size_t start = readme.find("```text", readme.find("## Layout"));
    const std::string picture = readme.substr(start, readme.find("```", start + 7) - start);
    std::istringstream lines(picture);
    const std::regex line(R"((\S+) ->(.*))");
    const std::regex name(R"([A-Za-z_]+)");
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (!std::regex_search(text, m, line))
            continue;
        std::set<std::string>& to = edges[m[1]];
        const std::string deps = m[2];
        for (std::sregex_iterator it(deps.begin(), deps.end(), name), end; it != end; ++it)
            to.insert(it->str());
    }
    return edges;
}

Edges GraphEdges(const std::string& dot) {
    std::map<std::string, std::string> labels;
    const std::regex node(R"x("(node\d+)" \[ label = "([^"]+)")x");
    for (std::sregex_iterator it(dot.begin(), dot.end(), node), end; it != end; ++it)
        labels[(*it)[1]] = (*it)[2];
    Edges edges;
    for (const auto& [id, label] : labels)
        edges[label];
    const std::regex edge(R"x("(node\d+)" -> "(node\d+)")x");
    for (std::sregex_iterator it(dot.begin(), dot.end(), edge), end; it != end; ++it)
        edges[labels.at((*it)[1])].insert(labels.at((*it)[2]));
    return edges;
}
}  // namespace

// The layout's picture is the build's target graph: the same libraries and
// programs with the same direct dependencies, as `cmake --graphviz` draws it.
TEST(ReadmeLayoutTest, PictureIsTheTargetGraph) {
    std::ifstream in(KORDAX_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << in.rdbuf();

    char dirTemplate[] = "/tmp/kordax-graph-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    const std::string command = std::string("'") + KORDAX_CMAKE + "' -S '" KORDAX_SOURCE_DIR "' -B '" + dir +
                                "/build' -G Ninja -DKORDAX_TESTS=OFF -DKORDAX_BENCH=OFF --graphviz='" + dir +
                                "/targets.dot' >'" + dir + "/configure.log' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream dotFile(dir + "/targets.dot");
    std::stringstream dot;
    dot << dotFile.rdbuf();
    fs::remove_all(dir);
    ASSERT_EQ(status, 0) << command;

    const Edges graph = GraphEdges(dot.str());
    ASSERT_TRUE(graph.count("platform"));
    EXPECT_EQ(PictureEdges(text.str()), graph);
    EXPECT_TRUE(graph.at("platform").empty()) << "platform/ builds on nothing of ours";
}
