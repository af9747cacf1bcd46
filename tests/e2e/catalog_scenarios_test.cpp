// The catalog list of the real program in a terminal: how it opens in the example
// workspace, adding a style, deleting one, the DEFAULT guard, and a second process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kromats_fixture.h"

namespace e2e {
namespace {

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST_F(KromatsInTerminal, OpensOnTheCatalogListWithItsFrameLinesAndButtons) {
    TerminalSession& t = start();
    ASSERT_TRUE(catalog_shown(t));

    // Lines in key order, one below the other, all starting in the same column.
    auto blue = t.find(blue_line), dark = t.find(dark_line), deflt = t.find(default_line);
    ASSERT_TRUE(blue && dark && deflt) << t.dump();
    EXPECT_EQ(dark->row, blue->row + 1);
    EXPECT_EQ(deflt->row, blue->row + 2);
    EXPECT_EQ(dark->column, blue->column);
    EXPECT_EQ(deflt->column, blue->column);

    // The frame: 43 full blocks on top, a full block, 41 lower half blocks and a full block
    // at the bottom, full blocks down both sides, all Blue on White.
    auto top = t.find(repeat("█", 43));
    ASSERT_TRUE(top) << t.dump();
    EXPECT_EQ(top->row, 1);
    const int left = top->column, right = top->column + 42;
    EXPECT_EQ(t.text(25, left, 43), "█" + repeat("▄", 41) + "█");
    for (int row = 2; row <= 24; ++row) {
        EXPECT_EQ(t.text(row, left, 1), "█") << "row " << row;
        EXPECT_EQ(t.text(row, right, 1), "█") << "row " << row;
    }
    for (Position p : {Position{1, left}, Position{25, right}, Position{12, left}, Position{12, right}})
        EXPECT_EQ(t.attribute(p.row, p.column), 0x71) << p.row << "," << p.column;
    EXPECT_EQ(t.attribute(2, left + 1), 0x70) << "window colour inside the frame";

    // The list: the highlighted first line Light White on Black, the others Black on Cyan;
    // it starts three columns inside the frame.
    EXPECT_EQ(blue->column, left + 3);
    EXPECT_EQ(t.attribute(blue->row, blue->column + 1), 0x0F);
    EXPECT_EQ(t.attribute(dark->row, dark->column + 1), 0x30);
    EXPECT_EQ(t.attribute(deflt->row, deflt->column + 1), 0x30);

    // The buttons: White on Blue, their hot-key letters Light White on Blue.
    struct Button {
        const char* caption;
        int row;
        int hot;
    };  // hot: offset of the hot-key letter
    for (Button b : {Button{" Insert |", 20, 1}, Button{" Change |", 20, 1}, Button{" Delete |", 20, 1},
                     Button{" Select ", 23, 1}, Button{" Cancel |", 23, 2}}) {
        SCOPED_TRACE(b.caption);
        auto at = t.find(b.caption);
        ASSERT_TRUE(at) << t.dump();
        EXPECT_EQ(at->row, b.row);
        EXPECT_EQ(t.attribute(at->row, at->column), 0x17);
        EXPECT_EQ(t.attribute(at->row, at->column + b.hot), 0x1F);
        EXPECT_EQ(t.attribute(at->row, at->column + b.hot + 1), 0x17);
    }
    quit(t);
}

TEST_F(KromatsInTerminal, AddsAStyleWithTheKeyboardCopyingTheTemplate) {
    TerminalSession& t = start();
    ASSERT_TRUE(catalog_shown(t));
    t.key(VTERM_KEY_INS);
    ASSERT_TRUE(shows(t, "Record will be added"));
    t.type("GREEN");
    t.key(VTERM_KEY_TAB);
    t.type("Green and gold");
    t.key(VTERM_KEY_ENTER);  // completes the description and moves on to Ok
    t.key(VTERM_KEY_ENTER);  // presses Ok
    ASSERT_TRUE(hides(t, "Record will be added"));
    std::string green_line = catalog_line("GREEN", "Green and gold");
    ASSERT_TRUE(shows(t, green_line));
    auto deflt = t.find(default_line), green = t.find(green_line);
    ASSERT_TRUE(deflt && green);
    EXPECT_EQ(green->row, deflt->row + 1) << "listed in key order, after DEFAULT" << t.dump();

    auto file = find_file(dir(), "green.sty");
    ASSERT_TRUE(file) << "the new style's file";
    EXPECT_EQ(file_bytes(*file), file_bytes(dir() / "default.sty")) << "a copy of the template";
    quit(t);

    EXPECT_EQ(read_catalog(), (std::vector<CatalogEntry>{{"BLUE", "Light text on blue"},
                                                         {"DARK", "Grey and green on black"},
                                                         {"DEFAULT", "Template for new styles"},
                                                         {"GREEN", "Green and gold"}}));
}

TEST_F(KromatsInTerminal, DeletesAStyleWithItsFileButNeverDefault) {
    TerminalSession& t = start();
    ASSERT_TRUE(catalog_shown(t));
    t.key(VTERM_KEY_DOWN);
    auto dark = t.find(dark_line);
    ASSERT_TRUE(dark);
    ASSERT_TRUE(painted(t, {dark->row, dark->column + 1}, 0x0F));
    t.key(VTERM_KEY_DEL);
    ASSERT_TRUE(shows(t, "Select OK to delete"));
    EXPECT_TRUE(t.contains("DARK")) << "the record to delete is shown" << t.dump();
    t.alt('o');
    ASSERT_TRUE(hides(t, "Select OK to delete"));
    ASSERT_TRUE(hides(t, dark_line));
    EXPECT_FALSE(find_file(dir(), "dark.sty")) << "the deleted style's file is removed";

    // DEFAULT, now the last line: the warning, and nothing is deleted.
    t.key(VTERM_KEY_END);
    auto deflt = t.find(default_line);
    ASSERT_TRUE(deflt) << t.dump();
    ASSERT_TRUE(painted(t, {deflt->row, deflt->column + 1}, 0x0F));
    const std::string template_bytes = file_bytes(dir() / "default.sty");
    t.key(VTERM_KEY_DEL);
    ASSERT_TRUE(shows(t, "Cannot Delete DEFAULT style file!"));
    t.key(VTERM_KEY_ENTER);
    ASSERT_TRUE(hides(t, "Cannot Delete DEFAULT style file!"));
    EXPECT_TRUE(t.contains(default_line)) << t.dump();
    EXPECT_FALSE(t.contains("Select OK to delete")) << "the record form is not shown" << t.dump();
    EXPECT_EQ(file_bytes(dir() / "default.sty"), template_bytes);
    quit(t);

    EXPECT_EQ(read_catalog(),
              (std::vector<CatalogEntry>{{"BLUE", "Light text on blue"}, {"DEFAULT", "Template for new styles"}}));
}

TEST_F(KromatsInTerminal, ASecondProcessInTheSameDirectoryReportsAndTouchesNothing) {
    TerminalSession& first = start();
    ASSERT_TRUE(catalog_shown(first));
    const auto before = directory_contents(dir());

    TerminalSession& second = start();
    ASSERT_TRUE(shows(second, "COLORS File could not be opened"));
    EXPECT_EQ(directory_contents(dir()), before);
    second.key(VTERM_KEY_ENTER);  // closes the report
    Ending end = second.wait_for_end();
    ASSERT_TRUE(end.ended) << second.dump();
    EXPECT_FALSE(end.signalled);
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(directory_contents(dir()), before) << "the second process changed a file";

    // The first goes on as before.
    first.key(VTERM_KEY_DOWN);
    auto dark = first.find(dark_line);
    ASSERT_TRUE(dark);
    EXPECT_TRUE(painted(first, {dark->row, dark->column + 1}, 0x0F));
    quit(first);
}

TEST_F(KromatsInTerminal, InAnEmptyDirectoryCreatesTheCatalogAndAsksForAFirstStyle) {
    for (const auto& e : std::filesystem::directory_iterator(dir())) std::filesystem::remove(e.path());
    TerminalSession& t = start();
    ASSERT_TRUE(shows(t, "Record will be added"));
    t.key(VTERM_KEY_ESCAPE);  // no first style: the program ends
    expect_clean_end(t);
    EXPECT_TRUE(find_file(dir(), "COLORS"));
    EXPECT_EQ(read_catalog(), std::vector<CatalogEntry>{});
}

}  // namespace
}  // namespace e2e
