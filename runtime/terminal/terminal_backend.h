#pragma once
// The ncursesw backend, private to the terminal library.
#include <memory>

#include "runtime/display_backend.h"

namespace rt::terminal {

class TerminalScreen : public display::Backend {};

// Sets up the terminal (standard input and output); null when ncurses cannot.
std::unique_ptr<TerminalScreen> open_terminal();

// Signal handlers that give the terminal back before the signal ends the program.
void install_signal_handlers();
void remove_signal_handlers();

}  // namespace rt::terminal
