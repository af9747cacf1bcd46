// The terminal writer against a terminal emulator: whatever frames come one after the
// other (fills, texts, line frames, lines moving up and down, the cursor), what the
// emulator shows after each update is the frame as the terminal renders it, on every
// kind of terminal; and the usual changes (a focus move on the colour grid, a list
// scrolling by a line, nothing at all) stay small. Also how display characters come
// out where the locale is not UTF-8.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "emulated_screen.h"
#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "runtime/cp437.h"
#include "runtime/headless.h"
#include "runtime/monochrome.h"
#include "runtime/terminal_capabilities.h"
#include "runtime/terminal_cells.h"
#include "runtime/terminal_mapping.h"
#include "runtime/terminal_writer.h"

namespace {

using rt::display::Cell;
using rt::display::Frame;
using rt::terminal::Capabilities;
using rt::terminal::CursorPosition;
using rt::terminal::TerminalCell;
using rt::terminal::TerminalWriter;
using terminal_test::EmulatedScreen;
using terminal_test::SeenCell;

constexpr int rows = rt::display::rows, columns = rt::display::columns;

struct Terminal {
    const char* term;
    bool utf8;
    const char* lacking = nullptr;  // what is taken out of its description, if anything
    void (*take_out)(Capabilities&) = nullptr;
};

// Every kind of terminal the display is drawn on: 256, 16 and 8 colours, none (with and
// without erasing characters), no erasing in colour and no repeating (screen), the line
// characters from the alternate set outside UTF-8; and terminals without what the writer
// prefers, so that it takes its other ways.
const Terminal terminals[] = {
    {"xterm-256color", true},
    {"xterm-16color", true},
    {"xterm", true},
    {"linux", true},
    {"xterm-mono", true},
    {"vt100", true},
    {"vt220", false},
    {"screen", true},
    {"xterm-256color", false},
    {"vt100", false},
    {"xterm-256color", true, "a scroll region (lines deleted and inserted)", [](Capabilities& c) { c.csr.clear(); }},
    {"xterm-256color", true, "a scroll region and lines by count",
     [](Capabilities& c) { c.csr.clear(), c.il.clear(), c.dl.clear(); }},
    {"xterm-256color", true, "clearing and erasing",
     [](Capabilities& c) { c.clear.clear(), c.el.clear(), c.ech.clear(); }},
    {"xterm-256color", true, "relative and column moves",
     [](Capabilities& c) { c.cuf.clear(), c.cub.clear(), c.cuu.clear(), c.cud.clear(), c.hpa.clear(), c.vpa.clear(); }},
    {"xterm-256color", true, "numbered renditions (each its own sequence)",
     [](Capabilities& c) { c.sgr0 = "\x1b(B\x1b[0;10m"; }},
    {"xterm-16color", true, "colours in the ANSI order (only setf and setb, blue first)",
     [](Capabilities& c) { c.setaf.clear(), c.setab.clear(); }},
};

// The DEC line drawing characters that the emulator shows for the letters used here.
char32_t line_drawing(char letter) {
    switch (letter) {
    case 'q': return U'\u2500';
    case 'x': return U'\u2502';
    case 'l': return U'\u250C';
    case 'k': return U'\u2510';
    case 'm': return U'\u2514';
    case 'j': return U'\u2518';
    case '~': return U'\u00B7';
    case 'a': return U'\u2592';
    default: return U'?';
    }
}

class Rendered {
public:
    explicit Rendered(const Terminal& t) : terminal_(t) {
        auto loaded = rt::terminal::load_capabilities(t.term);
        if (loaded) caps_ = *loaded;
        if (t.take_out) t.take_out(caps_);
        ok_ = loaded.has_value();
        rendering_ = rt::terminal::rendering_for(caps_, t.utf8);
    }
    bool ok() const { return ok_; }
    const Capabilities& caps() const { return caps_; }

    std::vector<TerminalCell> cells(const Frame& f) const {
        std::vector<TerminalCell> out;
        for (const auto& row : f.cells)
            for (const Cell& c : row) out.push_back(rt::terminal::terminal_cell(c, rendering_));
        return out;
    }

    // How the terminal shows a display cell.
    SeenCell expected(const Cell& c) const {
        SeenCell s;
        std::uint8_t ch = c.ch;
        if (rendering_.colours >= 8) {
            const rt::terminal::TerminalColour tc = rt::terminal::map_attribute(c.attr, rendering_.colours);
            s.fg = tc.foreground;
            s.bg = tc.background;
            s.bold = tc.bold;
        } else {
            const rt::monochrome::Rendition m =
                rt::monochrome::rendition(c.attr, c.contrast, c.against, rendering_.dim);
            s.reverse = m.reverse;
            s.bold = m.bold;
            s.underline = m.underline;
            if (m.invisible) ch = ' ';
        }
        s.ch = terminal_.utf8 ? rt::cp437::to_unicode(ch) : legacy(ch);
        return s;
    }

private:
    // Outside UTF-8: the line characters from the alternate set where the terminal has
    // them, else their ASCII stand-ins.
    char32_t legacy(std::uint8_t ch) const {
        auto from_set = [&](char letter, char stand_in) {
            for (std::size_t i = 0; i + 1 < caps_.acsc.size(); i += 2)
                if (caps_.acsc[i] == letter) return line_drawing(caps_.acsc[i + 1]);
            return char32_t(stand_in);
        };
        switch (ch) {
        case 0xC4: return from_set('q', '-');
        case 0xB3: return from_set('x', '|');
        case 0xDA: return from_set('l', '+');
        case 0xBF: return from_set('k', '+');
        case 0xC0: return from_set('m', '+');
        case 0xD9: return from_set('j', '+');
        case 0xFE: return from_set('~', 'o');
        case 0xB1: return from_set('a', ':');
        case 0xDB:
        case 0xDC:
        case 0xDF: return from_set('0', '#');
        default: return ch >= 0x20 && ch < 0x7F ? char32_t(ch) : U'?';
        }
    }

    Terminal terminal_;
    Capabilities caps_;
    bool ok_ = false;
    rt::terminal::Rendering rendering_;
};

// Where the emulator's screen differs from the frame; empty when it does not.
std::string differences(const EmulatedScreen& screen, const Rendered& r, const Frame& f) {
    std::string out;
    int shown = 0;
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < columns; ++c) {
            const SeenCell want = r.expected(f.cells[row][c]), seen = screen.cell(row, c);
            if (want == seen) continue;
            if (++shown > 5) return out + "...\n";
            std::string w, s;
            rt::cp437::append_utf8(w, want.ch);
            rt::cp437::append_utf8(s, seen.ch);
            out += "row " + std::to_string(row) + " column " + std::to_string(c) + ": want '" + w + "' " +
                   std::to_string(want.fg) + "/" + std::to_string(want.bg) + (want.bold ? " bold" : "") +
                   (want.reverse ? " reverse" : "") + (want.underline ? " underline" : "") + ", shows '" + s + "' " +
                   std::to_string(seen.fg) + "/" + std::to_string(seen.bg) + (seen.bold ? " bold" : "") +
                   (seen.reverse ? " reverse" : "") + (seen.underline ? " underline" : "") + "\n";
        }
    if (f.cursor_row > 0) {
        if (!screen.cursor_visible()) out += "the cursor is hidden\n";
        if (screen.cursor_row() != f.cursor_row - 1 || screen.cursor_column() != f.cursor_column - 1)
            out += "the cursor is at " + std::to_string(screen.cursor_row()) + "," +
                   std::to_string(screen.cursor_column()) + "\n";
    } else if (screen.cursor_visible() && !r.caps().civis.empty()) {
        out += "the cursor is shown\n";
    }
    return out;
}

std::optional<CursorPosition> cursor_of(const Frame& f) {
    if (f.cursor_row <= 0) return std::nullopt;
    return CursorPosition{f.cursor_row - 1, f.cursor_column - 1};
}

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
            screen.feed(writer.update(rendered.cells(f), cursor_of(f)));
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
