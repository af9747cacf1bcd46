#pragma once
// How the terminal backend maps between the display and a terminal: attribute bytes
// to terminal colours, terminal keys to the engine's key codes, the display's rows to
// a terminal one row short, and the notice on a terminal too small. Pure functions,
// kept apart from ncurses so they can be checked on their own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display_geometry.h"

namespace rt::terminal {

// The smallest terminal the display is shown on: 80 columns, and one row fewer than
// the display's 25, shown through a viewport that follows the work.
inline constexpr int min_columns = display::columns;
inline constexpr int min_rows = display::rows - 1;

// A colour as red, green and blue, 0-255 each.
struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The sixteen display colours in the classic VGA palette (Black 0 .. Light White 15):
// what the xterm-256 indices of map_attribute come nearest to, and what a terminal that
// takes 24-bit colour shows exactly.
inline constexpr Rgb vga_palette[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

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

// The display row shown on the terminal's top row when the terminal has visible_rows
// rows (fewer than the display) and showed from display row first until now: the
// window stays in view whole when it fits, else the focused field and the cursor (from
// the top of them when even they do not fit). The view moves by the fewest rows that
// does it and stays where it is when the frame names nothing to keep in view.
int first_shown_row(int first, int visible_rows, display::Rows window, display::Rows focus);

// The notice on a terminal smaller than min_columns x min_rows; can_quit adds that q
// ends the program (at start-up, before anything has been done).
std::string size_notice(int columns, int rows, bool can_quit);

// text broken at its blanks into lines of at most width columns (a word longer than a
// line is cut across lines); no line starts or ends with a blank.
std::vector<std::string> wrap(std::string_view text, int width);

}  // namespace rt::terminal
