/*
 * Splits an attribute byte into its two colours and looks each up in the table that suits the
 * terminal's number of colours.
 */
#include "runtime/terminal_mapping.h"

#include <array>

namespace rt::terminal {
namespace {

constexpr std::array<short, 16> xterm256 = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
constexpr std::array<short, 8> ansi = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

TerminalColour map_attribute(std::uint8_t attribute, int colours) {
    // 0x1E is 14 on 1: 227 on 19 with 256 colours, 11 on 4 with 16, bold 3 on 4 with 8.
    const int fg = attribute & 0x0F, bg = attribute >> 4;
    if (colours >= 256) return {xterm256[std::size_t(fg)], xterm256[std::size_t(bg)], false};
    if (colours >= 16)
        return {short(ansi[std::size_t(fg & 7)] + (fg & 8)), short(ansi[std::size_t(bg & 7)] + (bg & 8)), false};
    return {ansi[std::size_t(fg & 7)], ansi[std::size_t(bg & 7)], (fg & 8) != 0};
}

}  // namespace rt::terminal
