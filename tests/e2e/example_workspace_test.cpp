// The shipped example workspace as the build lays it out: the catalog written by the
// generator lists exactly the shipped style files, and every style file is sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "catalog_reader.h"
#include "e2e_paths.h"
#include "support/workspace.h"

namespace {

namespace fs = std::filesystem;

using e2e::CatalogEntry;
using e2e::file_bytes;
using e2e::lower;
using e2e::read_catalog;

std::set<std::string> shipped_style_files() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(e2e::source_dir() / "examples"))
        if (e.path().extension() == ".sty") names.insert(e.path().filename().string());
    return names;
}

TEST(ExampleWorkspace, CatalogListsEveryShippedStyleFileInKeyOrder) {
    test_support::Workspace ws;
    e2e::copy_example_workspace(ws.path());
    std::vector<CatalogEntry> entries = read_catalog();

    std::vector<std::string> names;
    std::set<std::string> files;
    for (const CatalogEntry& e : entries) {
        names.push_back(e.name);
        files.insert(lower(e.name) + ".sty");
        EXPECT_FALSE(e.description.empty()) << e.name;
        EXPECT_EQ(file_bytes(ws.path() / (lower(e.name) + ".sty")),
                  file_bytes(e2e::source_dir() / "examples" / (lower(e.name) + ".sty")))
            << "the workspace holds the shipped file of " << e.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BLUE", "DARK", "DEFAULT"}));
    EXPECT_EQ(files, shipped_style_files()) << "one catalog record per shipped style file";
}

// Every data line of a shipped style: three numbers 0-255 and a description that fits 40
// characters; the template describes a typical application in 15 to 25 elements, and the
// other styles colour the same elements in the same order.
TEST(ExampleWorkspace, StyleFilesAreSoundAndFollowTheTemplate) {
    // tag,colour,mono,description: three numbers of 1 to 3 digits, then the rest.
    auto split = [](const std::string& line, std::vector<std::string>& fields) {
        fields.clear();
        std::size_t at = 0;
        for (int i = 0; i < 3; ++i) {
            std::size_t comma = line.find(',', at);
            if (comma == std::string::npos) return false;
            std::string number = line.substr(at, comma - at);
            if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos)
                return false;
            fields.push_back(number);
            at = comma + 1;
        }
        fields.push_back(line.substr(at));
        return !fields.back().empty();
    };
    auto descriptions_of = [&](const std::string& file) {
        std::vector<std::string> out;
        std::ifstream in(e2e::source_dir() / "examples" / file);
        std::string line;
        int comments = 0;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '*' || line[0] == '!' || line[0] == ' ') {
                ++comments;
                continue;
            }
            std::vector<std::string> fields;
            bool sound = split(line, fields);
            EXPECT_TRUE(sound) << file << ": " << line;
            if (!sound) continue;
            for (int i = 0; i < 3; ++i) EXPECT_LE(std::stoi(fields[i]), 255) << file << ": " << line;
            EXPECT_LE(fields[3].size(), 40u) << file << ": " << line;
            out.push_back(fields[3]);
        }
        EXPECT_GT(comments, 0) << file << " explains itself in a comment line";
        return out;
    };
    std::vector<std::string> elements = descriptions_of("default.sty");
    EXPECT_GE(elements.size(), 15u);
    EXPECT_LE(elements.size(), 25u);
    for (const std::string& file : shipped_style_files()) EXPECT_EQ(descriptions_of(file), elements) << file;
}

}  // namespace
