#pragma once
#include <optional>
#include <string>

#include "runtime/terminal_cells.h"
#include "terminal_sequences.h"

namespace rt::terminal {

struct PenChange {
    std::string bytes;
    bool leaves_line_set = false;  // the bytes also switch the alternate character set off
};

// The bytes that change the rendition (colours and attributes; the line set is not
// touched here) from `from`, or from an unknown one, to `to`: nothing when they agree.
// An attribute that goes off resets all and sets what stays; where the terminal's
// renditions are SGR parameters the whole change is one sequence.
PenChange pen_change(Sequences& seq, const std::optional<Pen>& from, const Pen& to);

}  // namespace rt::terminal
