#pragma once
// The colour grid: 256 positions, one per attribute, each a cell on the picker's screen
// whose field number is the position. The positions run sixteen foregrounds at a time and
// take the backgrounds in the order 0, 8, 1, 9, ..., 7, 15, so that each screen row pairs
// a normal background (the left half) with its enhanced partner (the right half).
// An attribute holds the foreground in bits 0-3 and the background in bits 4-7.
#include <cstdint>

namespace kromat04 {

inline constexpr int grid_positions = 256;  // legal positions 1..256

// The attribute of a position, which must be 1..256.
constexpr std::uint8_t attribute_at(int position) {
    const int k = (position - 1) / 32;        // grid row
    const int h = ((position - 1) / 16) % 2;  // 0 normal half, 1 enhanced half
    const int f = (position - 1) % 16;
    return std::uint8_t(16 * (k + 8 * h) + f);
}

// The position of an attribute (the inverse of attribute_at).
constexpr int position_of(std::uint8_t attribute) {
    const int b = attribute / 16, f = attribute % 16;
    return 32 * (b % 8) + 16 * (b / 8) + f + 1;
}

// Where a position's cell stands on the display: rows 4, 6, ..., 18, columns 10, 12, ...,
// 40 in the normal half and 42, 44, ..., 72 in the enhanced half, one blank between cells.
struct GridCell {
    int row = 0;
    int column = 0;
};

constexpr GridCell cell_of(int position) {
    const int k = position - 1;
    return GridCell{4 + 2 * (k / 32), 10 + 2 * (k % 32)};
}

static_assert(position_of(0x00) == 1 && cell_of(1).row == 4 && cell_of(1).column == 10);
static_assert(position_of(0x8F) == 32 && cell_of(32).row == 4 && cell_of(32).column == 72);
static_assert(position_of(0x67) == 200 && position_of(0xFF) == 256 && attribute_at(200) == 0x67);
static_assert(cell_of(position_of(0x70)).row == 18 && cell_of(position_of(0xF0)).row == 18);

}  // namespace kromat04
