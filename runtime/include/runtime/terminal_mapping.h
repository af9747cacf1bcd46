#pragma once
// How the terminal backend maps between the display and a terminal: attribute bytes
// to terminal colours, terminal keys to the engine's key codes. Pure functions, kept
// apart from ncurses so they can be checked on their own.
#include <cstdint>
#include <optional>

namespace rt::terminal {

struct TerminalColour {
    short foreground = 0, background = 0;  // terminal colour indices
    bool bold = false;                     // 8 colours: bright foregrounds as bold
    friend bool operator==(const TerminalColour&, const TerminalColour&) = default;
};

// colours: the terminal's number of colours (COLORS). Never init_color: the user's
// palette stays as it is.
//  >= 256: the xterm-256 indices nearest the VGA palette (fixed values, so the
//          terminal's theme cannot turn brown into yellow);
//  >= 16:  the ANSI order 0, 4, 2, 6, 1, 5, 3, 7, bright ones + 8;
//  else:   8 ANSI colours, bright foregrounds bold, bright backgrounds folded.
TerminalColour map_attribute(std::uint8_t attribute, int colours);

// A function key from get_wch's KEY_CODE_YES result; empty when the engine has no use for it.
std::optional<int> translate_function_key(int curses_key);

// A character from get_wch (Unicode in a UTF-8 locale, else the byte); empty for
// control characters the engine has no use for. Esc is handled by the caller.
std::optional<int> translate_character(unsigned int ch, bool utf8);

// Esc followed at once by this character: Alt+letter (or Alt+digit); empty otherwise.
std::optional<int> alt_key(unsigned int ch);

struct DisplayCell {
    int row = 0, column = 0;  // 1-based on the 80 x 25 display
    friend bool operator==(const DisplayCell&, const DisplayCell&) = default;
};

// The display cell under a mouse report at terminal cell (y, x), 0-based, when the
// display's top-left corner stands at (top, left); empty when the report falls outside
// the display. A report's coordinates come from the terminal's bytes and can be any int
// (ncurses wraps an over-long number), so nothing here can overflow.
std::optional<DisplayCell> mouse_cell(int y, int x, int top, int left);

}  // namespace rt::terminal
