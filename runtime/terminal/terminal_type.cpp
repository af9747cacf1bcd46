// The terminal description, read before ncurses takes the terminal over, so that a
// terminal the display cannot run on is refused without a byte written to it. Kept
// apart: <term.h> defines macros (columns, lines, ...) that clash with other names.
#include "terminal_backend.h"

// After every other header: <term.h> defines its capability names as macros.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace rt::terminal {

TerminalType terminal_type() {
    int found = 0;
    // A hard-copy terminal fails with found == 1, an unknown one with found <= 0.
    if (setupterm(nullptr, STDOUT_FILENO, &found) != OK)
        return found == 1 ? TerminalType::no_cursor_addressing : TerminalType::unknown;
    const char* cup = tigetstr("cup");
    const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    return addressable ? TerminalType::usable : TerminalType::no_cursor_addressing;
}

}  // namespace rt::terminal
