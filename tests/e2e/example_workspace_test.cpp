// The shipped example workspace as the build lays it out: the catalog written by the
// generator lists exactly the shipped style files, and every style file is sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_paths.h"
#include "kromats/program_data.h"
#include "runtime/address.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "support/workspace.h"

namespace {

namespace fs = std::filesystem;

struct CatalogEntry {
    std::string name;
    std::string description;
};

// Reads the catalog of the current directory along its key, through the program's own
// declarations, as the catalog list does.
std::vector<CatalogEntry> read_catalog() {
    static kromats::ProgramData d;
    d = kromats::initial_program_data();
    rt::ProgramMemory::attach({std::span(reinterpret_cast<std::uint8_t*>(&d), sizeof d), {}});
    std::vector<CatalogEntry> entries;
    rt::DriverExtra open;
    open.number = rt::open_mode::normal;
    rt::ZORRTM21(rt::fn::open, d.COLORS, open);
    EXPECT_EQ(rt::error_code(), rt::err::none) << rt::error_text();
    rt::DriverExtra along;
    along.key = rt::ProgramMemory::address_of(&d.CLR$STYLE_KEY);
    for (rt::ZORRTM21(rt::fn::key_first, d.COLORS, along); rt::error_code() == rt::err::none;
         rt::ZORRTM21(rt::fn::key_next, d.COLORS, along))
        entries.push_back({d.CLR.STYLE_FILE.clipped(), d.CLR.DESCRIPTION.clipped()});
    EXPECT_EQ(rt::error_code(), rt::err::no_record);
    rt::ZORRTM21(rt::fn::close, d.COLORS, {});
    rt::ProgramMemory::detach();
    return entries;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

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
    const std::regex data_line(R"(^(\d{1,3}),(\d{1,3}),(\d{1,3}),(.+)$)");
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
            std::smatch m;
            EXPECT_TRUE(std::regex_match(line, m, data_line)) << file << ": " << line;
            if (m.empty()) continue;
            for (int i = 1; i <= 3; ++i) EXPECT_LE(std::stoi(m[i]), 255) << file << ": " << line;
            EXPECT_LE(m[4].length(), 40) << file << ": " << line;
            out.push_back(m[4]);
        }
        EXPECT_GT(comments, 0) << file << " explains itself in a comment line";
        return out;
    };
    std::vector<std::string> elements = descriptions_of("default.sty");
    EXPECT_GE(elements.size(), 15u);
    EXPECT_LE(elements.size(), 25u);
    for (const std::string& file : shipped_style_files())
        EXPECT_EQ(descriptions_of(file), elements) << file;
}

}  // namespace
