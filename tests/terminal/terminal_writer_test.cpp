// The terminal writer against a terminal emulator: whatever frames come one after the
// other (fills, texts, line frames, lines moving up and down, the cursor), what the
// emulator shows after each update is the frame as the terminal renders it, on every
// kind of terminal; and the usual changes (a focus move on the colour grid, a list
// scrolling by a line, nothing at all) stay small. Also how display characters come
// out where the locale is not UTF-8.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "rendered_terminal.h"

namespace {

using rt::display::Cell;
using rt::display::Frame;
using rt::terminal::Capabilities;
using rt::terminal::CursorPosition;
using rt::terminal::TerminalCell;
using rt::terminal::TerminalWriter;
using terminal_test::columns;
using terminal_test::cursor_of;
using terminal_test::differences;
using terminal_test::EmulatedScreen;
using terminal_test::Rendered;
using terminal_test::rows;
using terminal_test::Terminal;
using terminal_test::terminals;
using terminal_test::through_driver;

// Frames that change the way the program's screens do, drawn at random from a seed.
class FrameChanges {
public:
    explicit FrameChanges(unsigned seed) : random_(seed) {}

    void change(Frame& f) {
        switch (pick(7)) {
        case 0: fill(f); break;
        case 1: text(f); break;
        case 2:
        case 3: move_lines(f); break;
        case 4: line_frame(f); break;
        case 5:
            if (pick(2)) f.cursor_row = 1 + pick(rows), f.cursor_column = 1 + pick(columns);
            else f.cursor_row = f.cursor_column = 0;
            break;
        default: fill(f), text(f); break;
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // The characters the screens use: blanks, letters, blocks, lines, the grid's square.
    std::uint8_t character() {
        static constexpr std::uint8_t set[] = {' ',  ' ',  ' ',  'a',  'Z',  '&',  0xDB, 0xDF, 0xDC,
                                               0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9, 0xFE, 0xB1, 0x82};
        return set[pick(int(std::size(set)))];
    }
    std::uint8_t attribute() {
        static constexpr std::uint8_t usual[] = {0x07, 0x70, 0x71, 0x30, 0x0F, 0x17, 0x1F, 0x47, 0x4F, 0x18, 0x78};
        return pick(3) ? usual[pick(int(std::size(usual)))] : std::uint8_t(pick(256));
    }
    Cell cell(std::uint8_t ch, std::uint8_t attr) {
        using rt::monochrome::Contrast;
        static constexpr Contrast contrasts[] = {Contrast::none, Contrast::focus, Contrast::disabled,
                                                 Contrast::hot_key};
        const Contrast contrast = pick(4) ? Contrast::none : contrasts[pick(4)];
        return Cell(ch, attr, contrast, contrast == Contrast::none ? 0 : attribute());
    }

    void fill(Frame& f) {
        const int top = pick(rows), left = pick(columns);
        const int height = 1 + pick(rows - top), width = 1 + pick(columns - left);
        const Cell c = cell(character(), attribute());
        for (int r = top; r < top + height; ++r)
            for (int col = left; col < left + width; ++col) f.cells[r][col] = c;
    }
    void text(Frame& f) {
        const int row = pick(rows), left = pick(columns);
        const std::uint8_t attr = attribute();
        for (int col = left; col < std::min(columns, left + 1 + pick(40)); ++col)
            f.cells[row][col] = cell(pick(5) ? std::uint8_t('a' + pick(26)) : character(), attr);
    }
    // A band of rows moves up or down by one to three, over the whole width or a part
    // (a list inside a window), and what comes in is new.
    void move_lines(Frame& f) {
        const int top = pick(rows - 2), bottom = top + 2 + pick(rows - top - 2);
        const int by = (1 + pick(3)) * (pick(2) ? 1 : -1);
        const bool whole = pick(2);
        const int left = whole ? 0 : pick(columns / 2), right = whole ? columns : columns / 2 + pick(columns / 2);
        const Frame before = f;
        for (int r = top; r <= bottom; ++r) {
            const int from = r + by;
            for (int c = left; c < right; ++c)
                f.cells[r][c] = from >= top && from <= bottom ? before.cells[from][c] : cell('n', 0x30);
        }
    }
    void line_frame(Frame& f) {
        const int row = 1 + pick(rows - 2), col = 1 + pick(columns - 2);
        const std::uint8_t attr = attribute();
        const std::uint8_t pieces[3][3] = {{0xDA, 0xC4, 0xBF}, {0xB3, 0, 0xB3}, {0xC0, 0xC4, 0xD9}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (pieces[r][c] != 0) f.cells[row - 1 + r][col - 1 + c] = Cell(pieces[r][c], attr);
    }

    std::mt19937 random_;
};

// Whether the bytes hold a repeat of the character before (ESC [ n b): tmux repeats only
// a one-byte character and GNU screen none, so a run of blocks would come out short.
bool repeats_a_character(std::string_view bytes) {
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos; at = bytes.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
        if (end < bytes.size() && bytes[end] == 'b') return true;
    }
    return false;
}

TEST(TerminalWriter, WhatTheTerminalShowsIsTheFrameOnEveryKindOfTerminal) {
    for (const Terminal& t : terminals) {
        SCOPED_TRACE(std::string(t.term) + (t.utf8 ? " UTF-8" : " without UTF-8") +
                     (t.lacking ? std::string(" without ") + t.lacking : ""));
        const Rendered rendered(t);
        ASSERT_TRUE(rendered.ok()) << "terminfo has no " << t.term;
        EmulatedScreen screen(rows, columns);
        TerminalWriter writer(rendered.caps());
        writer.forget(rows, columns);
        FrameChanges changes(7);
        Frame f;
        for (int i = 0; i < 300; ++i) {
            changes.change(f);
            const std::string bytes = writer.update(rendered.cells(f), cursor_of(f));
            ASSERT_FALSE(repeats_a_character(bytes)) << "after change " << i;
            screen.feed(bytes);
            const std::string wrong = differences(screen, rendered, f);
            ASSERT_TRUE(wrong.empty()) << "after change " << i << ":\n" << wrong;
        }
        // Forgotten (as after a resize), the terminal is drawn again whole from whatever it showed.
        screen.feed("\x1b[31;42mjunk\x1b[5;5Hmore");
        writer.forget(rows, columns);
        screen.feed(writer.update(rendered.cells(f), cursor_of(f)));
        EXPECT_EQ(differences(screen, rendered, f), "");
    }
}

// The colour picker's frames on the headless display: the grid on entry, then after each
// of the keys.
std::vector<Frame> picker_frames(const std::vector<const char*>& keys) {
    std::vector<Frame> frames;
    auto capture = [&frames](const rt::headless::Snapshot& d) {
        Frame f;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                f.cells[r][c] = Cell(d.ch[r][c], d.attr[r][c], d.contrast[r][c], d.against[r][c]);
        f.cursor_row = d.cursor_row;
        f.cursor_column = d.cursor_column;
        frames.push_back(f);
    };
    rt::headless::Script script;
    script.check(capture);
    for (const char* key : keys) script.keys(key).check(capture);
    script.keys("Esc");
    const auto out = rt::headless::run(std::move(script), kromats::program_image(), [] { CREATE_SCHEME(0x1F); });
    EXPECT_FALSE(out.script_ran_out) << out.failure;
    return frames;
}

// The catalog list as it shows styles first to first + 14 of 23, one of them highlighted.
Frame catalog_page(int first, int highlighted) {
    Frame f;
    const int left = 18;  // the 43 columns of the window, centred
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 43; ++c) {
            const bool side = c == 0 || c == 42;
            f.cells[r][left + c] = r == 0 || side ? Cell(0xDB, 0x71) : r == 24 ? Cell(0xDC, 0x71) : Cell(' ', 0x70);
        }
    for (int line = 0; line < 15; ++line) {
        char name[8];
        std::snprintf(name, sizeof name, "S%02d", first + line);
        std::string text = std::string(" ") + name + "      Style number " + std::to_string(first + line);
        text.resize(37, ' ');
        for (int c = 0; c < 37; ++c)
            f.cells[3 + line][left + 3 + c] = Cell(std::uint8_t(text[c]), first + line == highlighted ? 0x0F : 0x30);
    }
    return f;
}

TEST(TerminalWriter, GridMovesAndListScrollsStaySmall) {
    const Rendered rendered({"xterm-256color", true});
    ASSERT_TRUE(rendered.ok());
    EmulatedScreen screen(rows, columns);
    TerminalWriter writer(rendered.caps());
    writer.forget(rows, columns);
    auto show = [&](const Frame& f) {
        const std::string bytes = writer.update(rendered.cells(f), cursor_of(f));
        screen.feed(bytes);
        EXPECT_EQ(differences(screen, rendered, f), "");
        return bytes.size();
    };

    // A move of the picker's frame rewrites the frame's cells and the colour's name
    // (a few hundred bytes at most; the first frame is the whole grid).
    const std::vector<Frame> grid = picker_frames({"Right", "Right", "Down", "Left", "Up", "Right", "Down"});
    ASSERT_EQ(grid.size(), 8u);
    show(grid[0]);
    for (std::size_t i = 1; i < grid.size(); ++i) EXPECT_LT(show(grid[i]), 400u) << "move " << i;
    EXPECT_EQ(writer.update(rendered.cells(grid.back()), cursor_of(grid.back())), "") << "nothing changed";

    // One line down past the last line, and back up past the first: the list moves by a
    // line, the rest of the window stays.
    writer.forget(rows, columns);
    show(catalog_page(0, 14));
    EXPECT_LT(show(catalog_page(1, 15)), 300u) << "scrolled down a line";
    EXPECT_LT(show(catalog_page(0, 0)), 400u) << "the highlight to the top, scrolled up a line";
}

TEST(TerminalWriter, ARunIsWrittenOnlyUpToItsLastChangedCell) {
    // A row of 'A's whose first two cells were something else: the two are written, not
    // the run through to its end.
    const Rendered rendered(Terminal{"xterm-256color", true});
    ASSERT_TRUE(rendered.ok());
    EmulatedScreen screen(rows, columns);
    TerminalWriter writer(rendered.caps());
    writer.forget(rows, columns);
    Frame f;
    for (int c = 0; c < 32; ++c) f.cells[4][c] = Cell('A', 0x07);
    f.cells[4][0] = f.cells[4][1] = Cell('x', 0x07);
    screen.feed(writer.update(rendered.cells(f), std::nullopt));
    f.cells[4][0] = f.cells[4][1] = Cell('A', 0x07);
    const std::string bytes = writer.update(rendered.cells(f), std::nullopt);
    screen.feed(bytes);
    EXPECT_EQ(differences(screen, rendered, f), "");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "AA");
    EXPECT_LE(bytes.size(), std::string("\x1b[5;1H").size() + 2) << "a move at most and the two cells";
}

TEST(TerminalWriter, AMoveDownKeepsItsColumnWhereALineFeedAlsoReturnsTheCarriage) {
    // xterm's move down by one is a line feed, which such a terminal driver makes a new line.
    const Rendered rendered({"xterm-256color", true});
    ASSERT_TRUE(rendered.ok());
    ASSERT_EQ(rendered.caps().cud1, "\n");
    for (bool newline_returns : {false, true}) {
        SCOPED_TRACE(newline_returns ? "line feed returns" : "line feed only");
        EmulatedScreen screen(rows, columns);
        TerminalWriter writer(rendered.caps(), newline_returns);
        writer.forget(rows, columns);
        Frame f;
        screen.feed(through_driver(writer.update(rendered.cells(f), std::nullopt), newline_returns));
        // A column of letters, and the cursor one row below them at the same column.
        for (int r = 5; r < 9; ++r) f.cells[r][10] = Cell(std::uint8_t('A' + r), 0x07);
        f.cursor_row = 10, f.cursor_column = 11;
        screen.feed(through_driver(writer.update(rendered.cells(f), cursor_of(f)), newline_returns));
        EXPECT_EQ(differences(screen, rendered, f), "");
    }
}

TEST(TerminalCells, OutsideUtf8LineCharactersComeFromTheLineSetOrAscii) {
    struct Case {
        const char* term;
        std::uint8_t ch;
        char shown;
        bool line_set;
    };
    const Case cases[] = {
        {"xterm-256color", 0xC4, 'q', true},   // a horizontal line from the line set
        {"xterm-256color", 0xDA, 'l', true},   // a corner
        {"xterm-256color", 0xDB, '#', false},  // xterm's line set has no block
        {"xterm-256color", 'A', 'A', false},  {"xterm-256color", 0x82, '?', false},  // no ASCII for an accented letter
        {"xterm-256color", 0x00, ' ', false}, {"dumb", 0xB3, '|', false},  // no line set at all: the ASCII stand-in
        {"dumb", 0xDA, '+', false},
    };
    for (const Case& c : cases) {
        const auto caps = rt::terminal::load_capabilities(c.term);
        ASSERT_TRUE(caps) << c.term;
        const TerminalCell cell =
            rt::terminal::terminal_cell(Cell(c.ch, 0x07), rt::terminal::rendering_for(*caps, false));
        EXPECT_EQ(cell.bytes(), std::string(1, c.shown)) << c.term << " " << int(c.ch);
        EXPECT_EQ(cell.pen.line_set, c.line_set) << c.term << " " << int(c.ch);
    }
}

}  // namespace
