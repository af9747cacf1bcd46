#pragma once
// Attribute bytes, their English names, and the colour grid's positions.
// An attribute holds the foreground in bits 0-3 and the background in bits 4-7.
#include <cstdint>
#include <string>
#include <string_view>

namespace kromat04 {

inline constexpr int grid_positions = 256;  // legal positions 1..256

// "Black" .. "Light White" for 0..15; "" outside.
std::string_view colour_name(int index);

// "Light Cyan on Blue" for 0x1B: foreground, " on ", background.
std::string attribute_name(std::uint8_t attribute);

// The grid runs sixteen foregrounds per run and takes the backgrounds in the order
// 0, 8, 1, 9, ..., 7, 15, so that each grid row pairs a normal background with its
// enhanced partner. Position must be 1..256.
constexpr std::uint8_t attribute_at(int position) {
    const int k = (position - 1) / 32;        // grid row
    const int h = ((position - 1) / 16) % 2;  // 0 normal half, 1 enhanced half
    const int f = (position - 1) % 16;
    return std::uint8_t(16 * (k + 8 * h) + f);
}

// The grid position of an attribute (the inverse of attribute_at).
constexpr int position_of(std::uint8_t attribute) {
    const int b = attribute / 16, f = attribute % 16;
    return 32 * (b % 8) + 16 * (b / 8) + f + 1;
}

}  // namespace kromat04
