#pragma once
// Where an attribute stands on the colour grid: the cell's display row and column and
// its grid position, which is also the cell's field number.
#include <cstdint>

#include "kromat04/colour_names.h"

namespace kromat01 {

struct GridCell {
    int row = 0;
    int column = 0;
    int position = 0;
};

constexpr GridCell grid_cell_of(std::uint8_t attribute) {
    const int background = attribute / 16;
    const int foreground = attribute % 16;
    return GridCell{4 + 2 * (background % 8), 10 + 2 * foreground + 32 * (background / 8),
                    kromat04::position_of(attribute)};
}

static_assert(grid_cell_of(0x00).row == 4 && grid_cell_of(0x00).column == 10 && grid_cell_of(0x00).position == 1);
static_assert(grid_cell_of(0x8F).row == 4 && grid_cell_of(0x8F).column == 72 && grid_cell_of(0x8F).position == 32);
static_assert(grid_cell_of(0x67).position == 200 && grid_cell_of(0xFF).position == 256);

}  // namespace kromat01
