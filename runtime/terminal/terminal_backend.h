#pragma once
// The ncursesw backend, private to the terminal library.
#include <memory>

#include "runtime/display_backend.h"

namespace rt::terminal {

class TerminalScreen : public display::Backend {};

// Sets up the terminal (standard input and output); null when ncurses cannot.
std::unique_ptr<TerminalScreen> open_terminal();

// Handlers that give the terminal back before a signal, or a std::terminate, ends the
// program (install_signal_handlers installs the terminate handler as well).
void install_signal_handlers();
void remove_signal_handlers();
void install_terminate_handler();
void remove_terminate_handler();

}  // namespace rt::terminal
