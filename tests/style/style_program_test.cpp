// Style editing through the whole program: the catalog list hands the highlighted
// style to the element list, and Save reaches that style's file on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "style_scenario.h"
#include "support/workspace.h"

namespace {

using namespace style_test;

// Puts the styles BLUE and DEFAULT into a fresh catalog, through the catalog's driver.
void make_catalog() {
    const Outcome out = run_program(Script(), [] {
        kromats::ProgramData& d = kromats::data();
        rt::DriverExtra normal;
        normal.number = rt::open_mode::normal;
        rt::ZORRTM21(rt::fn::create, d.COLORS, {});
        rt::ZORRTM21(rt::fn::open, d.COLORS, normal);
        ASSERT_EQ(rt::error_code(), 0) << rt::error_text();
        const std::pair<const char*, const char*> styles[] = {{"BLUE", "Light text on blue"},
                                                              {"DEFAULT", "The template"}};
        for (const auto& [name, description] : styles) {
            d.CLR.STYLE_FILE = name;
            d.CLR.DESCRIPTION = description;
            rt::ZORRTM21(rt::fn::add_record, d.COLORS, {});
            ASSERT_EQ(rt::error_code(), 0) << rt::error_text();
        }
        rt::ZORRTM21(rt::fn::close, d.COLORS, {});
    });
    ASSERT_TRUE(out.failure.empty()) << out.failure;
}

std::set<std::string> files_in(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

TEST(StyleEditingInTheProgram, SelectChangeColourSaveReachesTheStyleFile) {
    test_support::Workspace ws;
    ws.copy_example("default.sty");
    ws.copy_example("blue.sty");
    ASSERT_NO_FATAL_FAILURE(make_catalog());
    const std::vector<std::string> before = lines_of(ws.read("blue.sty"));
    ASSERT_GT(before.size(), 2u);
    ASSERT_EQ(before[1], "001,031,007,Window background");  // the example's first element

    Script s;
    s.keys("Alt+s");  // Select on the first line, BLUE
    s.check([](const Snapshot& d) {
        const auto o = find_element_list(d);
        ASSERT_TRUE(o.has_value()) << d.dump();
        EXPECT_EQ(d.text(o->row + 1, o->column + 15, 12), "BLUE.sty    ");
        EXPECT_EQ(d.text(o->row + 2, o->column + 4, 17), "Window background");
    });
    s.keys("Alt+c Right Enter");  // 0x1F, one cell right across the halves: 0x90
    s.keys("Alt+v");
    s.check([](const Snapshot& d) { EXPECT_FALSE(find_element_list(d).has_value()) << d.dump(); });
    s.keys("Alt+a");  // Cancel in the catalog list ends the program
    const Outcome out = run_program(std::move(s), [] { SELECT_MODIFY(); });
    expect_clean_end(out);

    std::vector<std::string> expected(before.begin() + 1, before.end());  // the comment goes on Save
    expected[0] = "001,144,007,Window background";
    EXPECT_EQ(lines_of(ws.read("blue.sty")), expected);
    EXPECT_EQ(files_in(ws.path()).count("BLUE.sty"), 0u) << "no second file under another case";
}

TEST(StyleEditingInTheProgram, SelectingDefaultEditsTheTemplate) {
    test_support::Workspace ws;
    ws.copy_example("default.sty");
    ASSERT_NO_FATAL_FAILURE(make_catalog());
    const std::set<std::string> files_before = files_in(ws.path());
    ASSERT_EQ(lines_of(ws.read("default.sty")).at(4), "001,112,112,Window background");  // the example's first element

    Script s;
    s.keys("Down Alt+s");  // the second line, DEFAULT
    s.check([](const Snapshot& d) {
        const auto o = find_element_list(d);
        ASSERT_TRUE(o.has_value()) << d.dump();
        EXPECT_EQ(d.text(o->row + 1, o->column + 15, 12), "DEFAULT.sty ");
    });
    s.keys("Alt+m Up Enter Alt+v Alt+a");  // mono 0x70, one grid row up: 0x60
    const Outcome out = run_program(std::move(s), [] { SELECT_MODIFY(); });
    expect_clean_end(out);

    EXPECT_EQ(files_in(ws.path()), files_before) << "the template is rewritten in place, under its own name";
    const std::vector<std::string> lines = lines_of(ws.read("default.sty"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "001,112,096,Window background");
}

}  // namespace
