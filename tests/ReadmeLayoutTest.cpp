// The README's layout table names the source folders: every folder it names
// exists, and every folder of the tree is named, so it stays true as folders come.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
    const std::regex folder("`([a-z]+)/`");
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
