#pragma once
// Text painted in an attribute for the terminal on standard output: in colour, the
// sixteen classic VGA colours (24-bit where the terminal says it takes it, else the
// xterm-256 indices kromats uses), or in the renditions of the monochrome mapping.
#include <cstdint>
#include <string>
#include <string_view>

namespace kromats_style {

enum class Colouring {
    plain,      // no escape sequences at all
    indexed,    // 256-colour indices
    truecolor,  // 24-bit colour
};

// What --color asks for.
enum class ColourWhen {
    automatic,  // where standard output is a terminal that takes colour
    always,
    never,
};

// How standard output is to be painted: automatically, plain unless it is a terminal (and
// neither NO_COLOR nor TERM=dumb says otherwise); 24-bit colour where COLORTERM says
// truecolor or 24bit.
Colouring colouring_for_output(ColourWhen when);

// The text in the attribute's colours, then back to the terminal's own.
std::string painted(std::string_view text, std::uint8_t attribute, Colouring colouring);

// The text in the attribute's monochrome rendition (reverse, bold, underline, dim); an
// invisible attribute shows blanks in place of the text. Plain output is the text itself.
std::string painted_mono(std::string_view text, std::uint8_t attribute, Colouring colouring);

}  // namespace kromats_style
