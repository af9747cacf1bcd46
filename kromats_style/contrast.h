#pragma once
// The legibility of an attribute: the WCAG 2 contrast ratio between its foreground and
// its background, taken in the sixteen classic VGA colours the display shows.
#include <cstdint>

namespace kromats_style {

// From 1 (the same colour) to 21 (black and white).
double contrast_ratio(std::uint8_t attribute);

}  // namespace kromats_style
