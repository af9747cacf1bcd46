#pragma once
// Attributes and tags as typed on the command line.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kromats_style {

// A number from 0 to 255 in decimal digits.
std::optional<std::uint8_t> byte_argument(std::string_view typed);

// An attribute: a number from 0 to 255, or its name as the colour picker shows it
// ("Light Cyan on Blue"), in any letter case and with any blanks between the words.
std::optional<std::uint8_t> attribute_argument(std::string_view typed);

}  // namespace kromats_style
