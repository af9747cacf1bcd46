// Attribute bytes as terminal colours for 256, 16 and 8 colours, and terminal keys
// as the engine's key codes, mouse reports as display cells.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <gtest/gtest.h>

#include <limits>

#include "runtime/keys.h"
#include "runtime/terminal_mapping.h"
#include "support/pty_terminal.h"
#include "terminal_child.h"

namespace {

using rt::terminal::map_attribute;
using rt::terminal::TerminalColour;
namespace key = rt::key;

// The low four bits of an attribute are the foreground and the high four the background. VGA and
// ANSI number blue and red the other way round, so bits 0 and 2 of each half change places: on 16
// colours 0x36, foreground 6 on background 3, becomes 3 on 6.
TEST(TerminalColours, VgaColoursOnEachKindOfTerminal) {
    struct Case {
        std::uint8_t attr;
        int colours;
        TerminalColour want;
    };
    // With 8 colours the bright bit has no number of its own: 0x8A keeps foreground 2 and turns
    // bold, while background 8 drops to 0, where 16 colours still give 10 on 8.
    const std::vector<Case> cases = {
        // 256 colours: the fixed xterm indices nearest the VGA palette.
        {0x00, 256, {16, 16, false}},
        {0x17, 256, {248, 19, false}},
        {0x2F, 256, {231, 34, false}},
        {0x36, 256, {130, 37, false}},
        {0x8A, 256, {83, 240, false}},
        {0xFE, 256, {227, 231, false}},
        {0xD9, 256, {63, 207, false}},
        {0xC4, 256, {124, 203, false}},
        {0x5B, 256, {87, 127, false}},
        // 16 colours: ANSI order, bright ones + 8.
        {0x17, 16, {7, 4, false}},
        {0x36, 16, {3, 6, false}},
        {0x8A, 16, {10, 8, false}},
        {0xFE, 16, {11, 15, false}},
        {0x41, 16, {4, 1, false}},
        // 8 colours: bright foregrounds bold, bright backgrounds folded to their normal ones.
        {0x1F, 8, {7, 4, true}},
        {0x17, 8, {7, 4, false}},
        {0xFE, 8, {3, 7, true}},
        {0x8A, 8, {2, 0, true}},
        {0x65, 8, {5, 3, false}},
    };
    // The attribute is cast to int because a std::uint8_t would be printed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(map_attribute(c.attr, c.colours), c.want)
            << std::hex << int(c.attr) << " on " << std::dec << c.colours;
}

// Curses numbers its function keys in a range that character codes also use (KEY_UP is 259, also a
// Unicode letter), so each kind has its own translation function.
TEST(TerminalKeys, FunctionKeysAndCharacters) {
    const std::vector<std::pair<int, int>> function_keys = {
        {KEY_UP, key::up},         {KEY_DOWN, key::down},
        {KEY_LEFT, key::left},     {KEY_RIGHT, key::right},
        {KEY_HOME, key::home},     {KEY_END, key::end},
        {KEY_PPAGE, key::page_up}, {KEY_NPAGE, key::page_down},
        {KEY_BTAB, key::back_tab}, {KEY_BACKSPACE, key::backspace},
        {KEY_IC, key::insert},     {KEY_DC, key::del},
        {KEY_ENTER, key::accept},  {KEY_F(1), key::f1},
        {KEY_F(12), key::f1 + 11},
    };
    for (auto [curses, want] : function_keys) EXPECT_EQ(rt::terminal::translate_function_key(curses), want) << curses;
    // F12 is the last function key with a code; F13 gives none instead of running on to f1 + 12.
    EXPECT_EQ(rt::terminal::translate_function_key(KEY_F(13)), std::nullopt);

    struct Char {
        unsigned int ch;
        bool utf8;
        std::optional<int> want;
    };
    // Characters arrive as Unicode and leave as code page 437 bytes: 0xE9 becomes 0x82 and the
    // full block 0x2588 becomes 0xDB. 0x4E00 has no place in that page, and without UTF-8 the
    // number 0xE9 is not taken as Unicode, so both give nothing.
    const std::vector<Char> chars = {
        {'\t', true, key::tab}, {'\r', true, key::accept},    {127, true, key::backspace}, {3, true, key::ctrl_c},
        {'a', true, 'a'},       {1, true, std::nullopt},      {0xE9, true, 0x82},  // é
        {0x2588, true, 0xDB},   {0x4E00, true, std::nullopt}, {0xE9, false, std::nullopt},
    };
    for (const Char& c : chars) EXPECT_EQ(rt::terminal::translate_character(c.ch, c.utf8), c.want) << c.ch;

    // Letters fold to lower case, so Alt+C is one key with or without Shift; digits keep their own
    // code.
    EXPECT_EQ(rt::terminal::alt_key('c'), key::alt_base + 'c');
    EXPECT_EQ(rt::terminal::alt_key('C'), key::alt_base + 'c');
    EXPECT_EQ(rt::terminal::alt_key('7'), key::alt_base + '7');
    EXPECT_EQ(rt::terminal::alt_key('['), std::nullopt);
}

// Reports and the display's top left corner count from 0, display cells from 1: with the corner at
// 3,10 a report of 3,10 is cell 1,1.
TEST(TerminalMouse, ReportsMapToDisplayCellsOrToNone) {
    using rt::terminal::DisplayCell;
    using rt::terminal::mouse_cell;
    // Plain int arithmetic such as small - 3 or big + 1 would overflow, which is undefined, so
    // these values check that the range test copes with both ends.
    constexpr int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    struct Case {
        int y, x, top, left;
        std::optional<DisplayCell> want;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0, DisplayCell{1, 1}},   {24, 79, 0, 0, DisplayCell{25, 80}},
        {25, 0, 0, 0, std::nullopt},       {0, 80, 0, 0, std::nullopt},
        {3, 10, 3, 10, DisplayCell{1, 1}}, {2, 10, 3, 10, std::nullopt},  // centred in a larger terminal
        {big, 5, 0, 0, std::nullopt},      {5, big, 0, 0, std::nullopt},  // over-long numbers, wrapped
        {small, 5, 3, 0, std::nullopt},    {-1, -1, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(mouse_cell(c.y, c.x, c.top, c.left), c.want) << c.y << "," << c.x;
}

TEST(TerminalColours, EightColourTerminalShowsBrightForegroundsBold) {
    // At 25 by 80 the terminal is as large as the display, so display rows and columns serve
    // directly as terminal positions.
    pty_test::PtyTerminal t(25, 80);
    ASSERT_TRUE(t.start({terminal_test::self_path()}, {std::string(terminal_test::child_variable) + "=form",
                                                       "TERM=xterm", "LC_ALL=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0"}));
    // The child draws in its own time; reading cells before its text has arrived would find an
    // unfinished screen.
    ASSERT_TRUE(t.wait_for_text("Item 3")) << t.screen_text();
    // The window colour 0x1F: Light White on Blue -> white (7) bold on blue (4).
    const pty_test::ScreenCell c = t.cell(terminal_test::form_top + 1, terminal_test::form_left + 1);
    EXPECT_EQ(c.bg, 4);
    // In 0x4E foreground 14 is the bright bit, shown as bold, plus 6, which is ANSI 3; background
    // 4 is ANSI 1.
    const pty_test::ScreenCell title = t.cell(terminal_test::form_top, terminal_test::form_left + 2);
    EXPECT_EQ(title.fg, 3);  // 0x4E: Yellow on Red -> brown bold on red
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.bg, 1);
    t.character('q', VTERM_MOD_ALT);
    EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
