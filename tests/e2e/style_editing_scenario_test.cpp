// Editing one style in the real program: a colour picked with the arrow keys and Enter,
// a monochrome attribute picked with a double click, Save, and the file holds both.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kromats_fixture.h"
#include "support/file_size_limit.h"

namespace e2e {
namespace {

std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> out;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The data lines of a shipped style as Save writes them: comments gone, three digits.
std::vector<std::string> data_lines(const std::string& bytes) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(bytes))
        if (!line.empty() && line[0] != '*' && line[0] != '!' && line[0] != ' ') out.push_back(line);
    return out;
}

// The cell of an attribute on the colour grid.
Position grid_cell(int attribute) {
    int background = attribute / 16, foreground = attribute % 16;
    return {4 + 2 * (background % 8), 10 + 2 * foreground + 32 * (background / 8)};
}

TEST_F(KromatsInTerminal, PicksAColourWithKeysAndAMonochromeWithTheMouseThenSaves) {
    const std::string original = file_bytes(dir() / "blue.sty");
    std::vector<std::string> expected = data_lines(original);
    ASSERT_EQ(expected.front(), "001,031,007,Window background");
    expected.front() = "001,047,078,Window background";  // Light White on Green, Yellow on Red

    TerminalSession& t = start();
    ASSERT_TRUE(catalog_shown(t));
    t.key(VTERM_KEY_ENTER);  // Select on the highlighted BLUE
    ASSERT_TRUE(shows(t, "Current:  BLUE.sty"));
    // The samples: the description painted in each attribute, from the column before it.
    ASSERT_TRUE(shows(t, "Color: Window background"));
    ASSERT_TRUE(shows(t, "Mono:  Window background"));
    auto colour_sample = t.find("Color: Window background");
    ASSERT_TRUE(colour_sample) << t.dump();
    const Position colour_band{colour_sample->row, colour_sample->column + 7};
    const Position mono_band{colour_sample->row + 1, colour_band.column};
    EXPECT_TRUE(painted(t, colour_band, 31));
    EXPECT_TRUE(painted(t, mono_band, 7));

    // Color: the grid opens framed on Light White on Blue; Down moves to Light White on Green.
    t.alt('c');
    ASSERT_TRUE(shows(t, "Color Selected"));
    ASSERT_TRUE(shows(t, "Light White on Blue"));
    const Position start_cell = grid_cell(0x1F);
    EXPECT_EQ(t.text(start_cell.row - 1, start_cell.column - 1, 3), "┌─┐") << t.dump();
    EXPECT_EQ(t.text(start_cell.row + 1, start_cell.column - 1, 3), "└─┘") << t.dump();
    t.key(VTERM_KEY_DOWN);
    ASSERT_TRUE(shows(t, "Light White on Green"));
    auto name = t.find("Light White on Green");
    EXPECT_TRUE(painted(t, *name, 0x2F)) << "the name is shown in its own colour";
    const Position moved = grid_cell(0x2F);
    EXPECT_EQ(t.text(moved.row + 1, moved.column - 1, 3), "└─┘") << t.dump();
    EXPECT_EQ(t.text(start_cell.row - 1, start_cell.column - 1, 1), " ") << "the old frame is erased" << t.dump();
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(hides(t, "Color Selected"));
    ASSERT_TRUE(shows(t, "Current:  BLUE.sty"));
    EXPECT_TRUE(painted(t, colour_band, 0x2F)) << "the colour band is repainted at once";
    EXPECT_TRUE(painted(t, mono_band, 7));

    // Monochrome: a double click on Yellow on Red takes it at once.
    t.alt('m');
    ASSERT_TRUE(shows(t, "White on Black"));
    const Position yellow_on_red = grid_cell(0x4E);
    t.double_click(yellow_on_red.row, yellow_on_red.column);
    ASSERT_TRUE(hides(t, "Color Selected"));
    ASSERT_TRUE(shows(t, "Current:  BLUE.sty"));
    EXPECT_TRUE(painted(t, mono_band, 0x4E));
    EXPECT_TRUE(painted(t, colour_band, 0x2F));
    EXPECT_EQ(file_bytes(dir() / "blue.sty"), original) << "nothing is written before Save";

    t.alt('v');  // Save
    ASSERT_TRUE(hides(t, "Current:"));
    ASSERT_TRUE(shows(t, blue_line));
    auto file = find_file(dir(), "blue.sty");
    ASSERT_TRUE(file);
    EXPECT_EQ(lines_of(file_bytes(*file)), expected);
    quit(t);
}

TEST_F(KromatsInTerminal, CancelInTheElementListLeavesTheFileAsItWas) {
    const std::string original = file_bytes(dir() / "dark.sty");
    TerminalSession& t = start();
    ASSERT_TRUE(catalog_shown(t));
    auto dark = t.find(dark_line);
    t.double_click(dark->row, dark->column + 2);  // a double click on a line selects it
    ASSERT_TRUE(shows(t, "Current:  DARK.sty"));
    t.alt('c');
    ASSERT_TRUE(shows(t, "Color Selected"));
    t.key(VTERM_KEY_RIGHT);
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(hides(t, "Color Selected"));
    t.alt('a');  // Cancel
    ASSERT_TRUE(hides(t, "Current:"));
    ASSERT_TRUE(shows(t, dark_line));
    EXPECT_EQ(file_bytes(dir() / "dark.sty"), original);
    quit(t);
}

// Under `ulimit -f 0` a Save cannot write a byte: it says so, the element list stays with
// its changes, and neither the file nor anything beside it changes; the program then ends
// as usual.
TEST_F(KromatsInTerminal, ASaveBeyondTheFileSizeLimitIsReportedAndLeavesNothingBehind) {
    const auto before = directory_contents(dir());
    TerminalSession* started = nullptr;
    {
        test_support::FileSizeLimit limit(0);  // the program's, from its start on
        started = &start();
    }
    TerminalSession& t = *started;
    ASSERT_TRUE(catalog_shown(t));
    t.key(VTERM_KEY_ENTER);  // Select BLUE
    ASSERT_TRUE(shows(t, "Current:  BLUE.sty"));
    t.alt('v');  // Save
    ASSERT_TRUE(shows(t, "Disk Full"));
    ASSERT_TRUE(shows(t, "The style file could not be saved."));
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(hides(t, "Disk Full"));
    ASSERT_TRUE(shows(t, "Current:  BLUE.sty")) << "the element list stays open";
    t.alt('a');  // Cancel
    ASSERT_TRUE(hides(t, "Current:"));
    ASSERT_TRUE(catalog_shown(t));
    quit(t);
    EXPECT_EQ(directory_contents(dir()), before);
}

// The element list leaves its style file open when it returns: two styles visited, each
// left with Cancel, are both still open when the program ends, and the end frees what
// each holds once.
TEST_F(KromatsInTerminal, StylesLeftOpenAtTheEndEndTheProgramCleanly) {
    TerminalSession& t = start();
    ASSERT_TRUE(catalog_shown(t));
    t.type("s");  // Select on the highlighted BLUE
    ASSERT_TRUE(shows(t, "Current:  BLUE.sty"));
    t.type("a");  // Cancel
    ASSERT_TRUE(hides(t, "Current:"));
    ASSERT_TRUE(catalog_shown(t));
    t.key(VTERM_KEY_TAB);
    t.key(VTERM_KEY_TAB);
    t.key(VTERM_KEY_DOWN);
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(shows(t, "Current:  DARK.sty"));
    t.type("a");
    ASSERT_TRUE(hides(t, "Current:"));
    ASSERT_TRUE(catalog_shown(t));
    t.type("a");  // Cancel ends the program
    expect_clean_end(t);
}

}  // namespace
}  // namespace e2e
