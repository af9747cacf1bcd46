#pragma once
// Terminfo strings as the writer and the terminal's give-back use them, kept apart from
// them: <term.h> defines macros that clash with ordinary names.
#include <string>

namespace rt::terminal {

std::string terminfo_format(const std::string& capability, int first, int second = 0);

// The string capability `name` of the terminal ncurses has set up, without its padding;
// empty when the terminal lacks it.
std::string terminfo_string(const char* name);

}  // namespace rt::terminal
