/*
 * Turns a colour attribute into reverse, bold, underline, dim or invisible for a display without
 * colours, by comparing the brightness of text and background. The longer form builds on the
 * shorter one and adds a mark where two different colours would otherwise look alike.
 */
#include "runtime/monochrome.h"

#include <array>
#include <cstddef>

#include "runtime/terminal_mapping.h"

namespace rt::monochrome {
namespace {

// Luminance of the sixteen VGA colours (0.299 R + 0.587 G + 0.114 B), in thousandths of
// 0-255.
constexpr std::array<int, 16> luminance = [] {
    std::array<int, 16> l{};
    for (std::size_t c = 0; c < l.size(); ++c) {
        const terminal::Rgb& rgb = terminal::vga_palette[c];
        l[c] = 299 * rgb.red + 587 * rgb.green + 114 * rgb.blue;
    }
    return l;
}();

constexpr int grey = 8;
constexpr int blue = 1;
constexpr int black = 0;

bool light(int colour) { return luminance[std::size_t(colour)] > 127'500; }

}  // namespace

Rendition rendition(std::uint8_t attribute, bool has_dim) {
    const int fg = attribute & 0x0F, bg = attribute >> 4;
    Rendition r;
    if (fg == bg) {
        r.invisible = true;
        r.reverse = light(fg);
        return r;
    }
    r.reverse = luminance[std::size_t(bg)] > luminance[std::size_t(fg)];
    r.bold = fg > grey;
    r.dim = fg == grey && has_dim;
    r.underline = fg == blue && bg == black;
    return r;
}

Rendition rendition(std::uint8_t attribute, Contrast contrast, std::uint8_t against, bool has_dim) {
    Rendition r = rendition(attribute, has_dim);
    // Colours that already differ in monochrome need no mark. 0x1F and 0x4F both come out as plain
    // bold, so a focus contrast between them reverses the cell.
    if (contrast == Contrast::none || attribute == against || r != rendition(against, has_dim)) return r;
    if (contrast == Contrast::focus) r.reverse = !r.reverse;
    else r.underline = !r.underline;
    return r;
}

}  // namespace rt::monochrome
