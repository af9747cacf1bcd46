#pragma once
// Attribute bytes on a screen without colours: the renditions (reverse video, bold,
// underline, dim, invisible) that show each of the 256 attributes, chosen so that what
// the colours tell apart stays apart. The terminal backend paints with it when the
// terminal has no colours, the headless snapshot reports it, and any tool that paints
// attributes on a monochrome terminal can use it the same way.
//
// The mapping, judged by the VGA palette's luminance:
//  - a colour on itself (foreground = background) is invisible: shown as a blank,
//    reversed when the colour is light, so the cell keeps the brightness it has in colour;
//  - reverse video where the background is lighter than the foreground;
//  - bold for a bright foreground (Light Blue to Light White);
//  - dim for Grey where the terminal has dim, else normal;
//  - underline for Blue on Black, which would otherwise look like White on Black.
//
// A slot that its screen sets apart from another one by colour (the focused slot from
// the normal one, the list highlight from the other lines, disabled from normal, a
// hot-key letter from its text) can come out alike in that mapping (White on Blue and
// White on Red are both plain text). The screen engine marks such cells with what they
// contrast with, and the rendition then changes one thing to tell them apart: reverse
// video for the focused slot, underline for the disabled slot or the hot-key letter.
#include <cstdint>

namespace rt::monochrome {

struct Rendition {
    bool reverse = false;
    bool bold = false;
    bool underline = false;
    bool dim = false;
    bool invisible = false;  // shown as a blank
    friend bool operator==(const Rendition&, const Rendition&) = default;
};

// What a cell is set apart from by its colour, as the screen engine marks it.
enum class Contrast : std::uint8_t {
    none,
    focus,     // the focused slot of a field, or a list's highlighted line
    disabled,  // the slot of a field that cannot be used
    hot_key,   // a hot-key letter, against the text around it
};

// has_dim: the terminal can show dim text.
Rendition rendition(std::uint8_t attribute, bool has_dim);

// The rendition of a cell in attribute that the screen sets apart from cells in the
// attribute against: when the two attributes differ but would look alike, the cell's
// rendition changes as described above; otherwise it is rendition(attribute, has_dim).
Rendition rendition(std::uint8_t attribute, Contrast contrast, std::uint8_t against, bool has_dim);

}  // namespace rt::monochrome
