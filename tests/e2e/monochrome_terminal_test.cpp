// The real program on a terminal without colours (TERM=vt100): the attributes come out
// as reverse video, bold and underline, the focus can be seen moving from button to
// button, the list highlight stands out, and the colour grid's frame moves visibly.
#include <gtest/gtest.h>

#include "kromats_fixture.h"

namespace e2e {
namespace {

TEST_F(KromatsInTerminal, OnAMonochromeTerminalTheFocusAndTheFrameAreSeen) {
    TerminalSession t(binary(), dir(), 25, 80, "vt100");
    ASSERT_TRUE(shows(t, blue_line));
    ASSERT_TRUE(shows(t, " Cancel |"));
    const Position insert = *t.find(" Insert |"), change = *t.find(" Change |");
    auto reversed = [&](Position p) { return t.cell(p.row, p.column + 2).reverse; };

    // No colour anywhere; the window (Black on White) in reverse video, the buttons not.
    const Cell window = t.cell(2, 20);
    EXPECT_EQ(window.foreground, -1);
    EXPECT_EQ(window.background, -1);
    EXPECT_TRUE(window.reverse);
    EXPECT_FALSE(reversed(insert));
    // The highlighted line (Light White on Black) against the others (Black on Cyan).
    const Position blue = *t.find(blue_line), dark = *t.find(dark_line);
    const Cell highlighted = t.cell(blue.row, blue.column + 1), other = t.cell(dark.row, dark.column + 1);
    EXPECT_TRUE(highlighted.bold != other.bold || highlighted.reverse != other.reverse) << t.dump();

    // Tab from the list to Insert, then to Change: the focus goes with it.
    t.key(VTERM_KEY_TAB);
    EXPECT_TRUE(t.wait_until([&] { return reversed(insert); })) << "Insert shows the focus" << t.dump();
    EXPECT_FALSE(reversed(change));
    t.key(VTERM_KEY_TAB);
    EXPECT_TRUE(t.wait_until([&] { return reversed(change) && !reversed(insert); })) << "Change has it now";

    // The colour grid, opened on Light White on Blue (row 6, column 40), then one row down.
    t.alt('s');
    ASSERT_TRUE(shows(t, "Current:  BLUE.sty"));
    t.alt('c');
    ASSERT_TRUE(shows(t, "Light White on Blue"));
    EXPECT_TRUE(t.wait_until([&] { return t.text(5, 39, 3) == "┌─┐" && t.text(7, 39, 3) == "└─┘"; })) << t.dump();
    t.key(VTERM_KEY_DOWN);
    ASSERT_TRUE(shows(t, "Light White on Green"));
    EXPECT_TRUE(t.wait_until([&] { return t.text(7, 39, 3) == "┌─┐" && t.text(9, 39, 3) == "└─┘"; })) << t.dump();
    EXPECT_EQ(t.text(5, 39, 3), "   ") << "the old frame is gone" << t.dump();

    t.key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(hides(t, "Color Selected"));
    t.alt('a');
    ASSERT_TRUE(hides(t, "Current:"));
    ASSERT_TRUE(shows(t, blue_line));
    quit(t);
}

}  // namespace
}  // namespace e2e
