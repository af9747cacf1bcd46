#pragma once
// How an attribute byte's VGA colours show on a terminal with a given number of
// colours. Never init_color: the user's palette stays as it is.
#include <cstdint>

namespace rt::terminal {

struct TerminalColour {
    short foreground = 0, background = 0;   // terminal colour indices
    bool bold = false;                      // 8 colours: bright foregrounds as bold
    friend bool operator==(const TerminalColour&, const TerminalColour&) = default;
};

// colours: the terminal's number of colours (COLORS).
//  >= 256: the xterm-256 indices nearest the VGA palette (fixed values, so the
//          terminal's theme cannot turn brown into yellow);
//  >= 16:  the ANSI order 0, 4, 2, 6, 1, 5, 3, 7, bright ones + 8;
//  else:   8 ANSI colours, bright foregrounds bold, bright backgrounds folded.
TerminalColour map_attribute(std::uint8_t attribute, int colours);

}  // namespace rt::terminal
