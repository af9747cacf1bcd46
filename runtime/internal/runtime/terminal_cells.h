#pragma once
// The display as one terminal shows it: each cell's character in the terminal's encoding
// and the rendition it is drawn in. In a UTF-8 locale every code page 437 character is
// its Unicode equivalent; otherwise the line characters come from the terminal's
// alternate character set (or the ASCII that stands in for them) and the rest is ASCII.
// On a terminal without colours each attribute takes the renditions of monochrome.h.
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "runtime/display_backend.h"
#include "runtime/terminal_capabilities.h"

namespace rt::terminal {

struct Pen {
    std::int16_t foreground = -1, background = -1;  // terminal colour indices; -1: the terminal's default
    bool bold = false, dim = false, reverse = false, underline = false;
    bool line_set = false;  // the character is one of the alternate (line drawing) set
    bool plain() const { return !bold && !dim && !reverse && !underline; }
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct TerminalCell {
    std::array<char, 4> text{' ', 0, 0, 0};  // the character's bytes; the unused ones 0
    std::uint8_t size = 1;                   // bytes in text; 0: what the terminal shows is unknown
    Pen pen;
    std::string_view bytes() const { return {text.data(), size}; }
    bool blank() const { return size == 1 && text[0] == ' ' && !pen.line_set; }
    friend bool operator==(const TerminalCell& a, const TerminalCell& b) {
        return std::bit_cast<std::uint32_t>(a.text) == std::bit_cast<std::uint32_t>(b.text) && a.size == b.size &&
               a.pen == b.pen;
    }
};

// How display cells become terminal cells on one terminal.
struct Rendering {
    int colours = 256;  // below 8: renditions instead of colours
    bool dim = false;   // the terminal shows dim text
    bool utf8 = true;   // the locale's encoding is UTF-8
    // Outside UTF-8: the terminal's character for each VT100 line drawing letter, 0 where
    // it has none (the letter's ASCII stand-in is drawn instead).
    std::array<char, 128> line_set{};
    // Made once by rendering_for from the above: each code page 437 character as the
    // terminal shows it (its pen only says whether it is from the line set), and with
    // colours each attribute's pen; a frame is then a lookup per cell.
    std::array<TerminalCell, 256> characters{};
    std::array<Pen, 256> colour_pens{};
};

Rendering rendering_for(const Capabilities& caps, bool utf8);

TerminalCell terminal_cell(const display::Cell& cell, const Rendering& rendering);

}  // namespace rt::terminal
