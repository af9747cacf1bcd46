#pragma once
// A parameterised terminfo string with its parameters filled in (tiparm), kept apart
// from the writer: <term.h> defines macros that clash with ordinary names.
#include <string>

namespace rt::terminal {

std::string terminfo_format(const std::string& capability, int first, int second = 0);

}  // namespace rt::terminal
