#pragma once
// The least a terminal needs to be sent to go from one screen to the next: the bytes an
// economical writer on xterm-256color would emit for the cells that look different, with
// cursor moves (absolute, relative, or rewriting a short gap, whichever is shorter), one
// combined SGR per change of colours or attributes (a blank needs its background only),
// a run of blanks as an erase of that many cells (ECH) or of the row's tail (EL, with the
// background colour erase xterm has), every other run written out (no repeat, REP, which
// multiplexers get wrong), a frame that changes most of
// the screen as a colour erase of it first, and the modes the terminal reports (alternate
// screen, cursor visibility, mouse). It is an anchor, not a proof of optimality; the
// result is checked by playing it on an emulator (reproduces).
#include <string>
#include <string_view>

#include "emulated_terminal.h"

namespace bench {

// The bytes that turn `before` (the screen, its cursor and pen) into `after`.
std::string economical_update(const Screen& before, const Screen& after);

// Whether the bytes `history` followed by `update` leave a fresh emulator showing `after`.
bool reproduces(std::string_view history, std::string_view update, const Screen& after);

}  // namespace bench
