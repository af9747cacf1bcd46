/*
 * Splits an attribute into two palette colours and compares their relative luminances.
 */
#include "contrast.h"

#include <algorithm>
#include <cmath>

#include "runtime/terminal_mapping.h"

namespace kromats_style {
namespace {

// An sRGB channel, 0-255, as linear light.
double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relative_luminance(int colour) {
    const rt::terminal::Rgb rgb = rt::terminal::vga_palette[colour];
    return 0.2126 * linear(rgb.red) + 0.7152 * linear(rgb.green) + 0.0722 * linear(rgb.blue);
}

}  // namespace

double contrast_ratio(std::uint8_t attribute) {
    // Attribute 0x1E has foreground 14 and background 1.
    const double a = relative_luminance(attribute & 0x0F), b = relative_luminance(attribute >> 4);
    // The lighter colour goes on top, so the ratio is never below 1; white on black gives 1.05 /
    // 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace kromats_style
