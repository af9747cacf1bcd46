#pragma once
// The terminals the writer's tests draw on and what each of them shows of a display
// frame: every kind of terminal description (colours, none, no erasing in colour, the line
// characters from the alternate set outside UTF-8, and descriptions with a capability
// taken out), the frame's cells as the terminal backend makes them for it, and where the
// emulated terminal's screen differs from the frame.
#include <optional>
#include <string>
#include <vector>

#include "emulated_screen.h"
#include "runtime/cp437.h"
#include "runtime/headless.h"
#include "runtime/monochrome.h"
#include "runtime/terminal_capabilities.h"
#include "runtime/terminal_cells.h"
#include "runtime/terminal_mapping.h"
#include "runtime/terminal_writer.h"

namespace terminal_test {

using rt::display::Cell;
using rt::display::Frame;
using rt::terminal::Capabilities;
using rt::terminal::CursorPosition;
using rt::terminal::TerminalCell;

inline constexpr int rows = rt::display::rows, columns = rt::display::columns;

struct Terminal {
    const char* term;
    bool utf8;
    const char* lacking = nullptr;  // what is taken out of its description, if anything
    void (*take_out)(Capabilities&) = nullptr;
};

// Every kind of terminal the display is drawn on: 256, 16 and 8 colours, none (with and
// without erasing characters), no erasing in colour (screen), the line
// characters from the alternate set outside UTF-8; and terminals without what the writer
// prefers, so that it takes its other ways.
inline const Terminal terminals[] = {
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
inline char32_t line_drawing(char letter) {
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
inline std::string differences(const EmulatedScreen& screen, const Rendered& r, const Frame& f) {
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

inline std::optional<CursorPosition> cursor_of(const Frame& f) {
    if (f.cursor_row <= 0) return std::nullopt;
    return CursorPosition{f.cursor_row - 1, f.cursor_column - 1};
}

// Plays the writer's bytes to the emulator as the terminal driver passes them on: where it
// turns a line feed into a carriage return and a line feed (ONLCR), so does this.
inline std::string through_driver(std::string bytes, bool newline_returns) {
    if (!newline_returns) return bytes;
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 2))
        bytes.insert(at, 1, '\r');
    return bytes;
}

}  // namespace terminal_test
