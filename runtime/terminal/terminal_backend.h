#pragma once
// The ncursesw backend, private to the terminal library.
#include <memory>

#include "runtime/display_backend.h"

namespace rt::terminal {

// The ncurses backend as terminal_selection.cpp sees it: a display backend that can also
// hold the start-up at the size notice. The class itself, and ncurses with it, stays in
// terminal_backend.cpp.
class TerminalScreen : public display::Backend {
public:
    // At start-up: while the terminal is smaller than the display needs, shows a notice
    // that says so. True once it is large enough; false when the user quits there with
    // q, Esc or Ctrl-C.
    virtual bool wait_for_room() = 0;
};

enum class TerminalType { usable, unknown, no_cursor_addressing };

// What TERM describes, read without touching the terminal: a full-screen program needs
// a known terminal that can move the cursor anywhere.
TerminalType terminal_type();

// Sets up the terminal (standard input and output); null when ncurses cannot.
std::unique_ptr<TerminalScreen> open_terminal();

// Handlers that give the terminal back before a signal, or a std::terminate, ends the
// program (install_signal_handlers installs the terminate handler as well).
void install_signal_handlers();
void remove_signal_handlers();
void install_terminate_handler();
void remove_terminate_handler();

// Handlers for a stop and the continue after it (install_signal_handlers installs them
// too); whether the process was continued since last asked, when the terminal's
// contents are to be drawn again whole.
void install_suspend_handlers();
void remove_suspend_handlers();
bool continued_since_asked();

}  // namespace rt::terminal
