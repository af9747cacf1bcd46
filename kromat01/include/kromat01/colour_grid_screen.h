#pragma once
// The colour grid: 256 one-character button cells whose field numbers are their grid
// positions, the colour name field (257, bound to COLOR_NAME), OK (258, key 257) and
// Cancel (259, key 256). Cells and the gap cells between them are laid by rule.
#include "screens/screen_colours.h"
#include "screens/screen_writer.h"

namespace kromat01 {

namespace detail {

// Grid cell k = field - 1: row 4, 6, ..., 18 and column 10, 12, ..., 72.
constexpr int grid_cell_row(int k) { return 4 + 2 * (k / 32); }
constexpr int grid_cell_column(int k) { return 10 + 2 * (k % 32); }
// The attribute of grid position k + 1: each screen row holds one normal background
// (left half) and its bright partner (right half), foregrounds 0..15 in each.
constexpr std::uint8_t grid_cell_attribute(int k) {
    const int background = k / 32 + 8 * ((k / 16) % 2);
    return std::uint8_t(16 * background + k % 16);
}

// Colour of the 1 x 1 gap between two neighbouring cells of one half-row, g the grid row
// (0..7) and right the bright half; 0 where the window's own white shows through.
constexpr int grid_gap_colour(int g, bool right, int column) {
    if (g == 0 && column == 11) return 0x00;
    if (g == 7 && column == 63) return 0xFE;
    if (g == 7) return right ? 0xF0 : -1;
    return (right ? 0x80 : 0x00) + 16 * g + 0x0F;
}

constexpr screens::ScreenWriter describe_colour_grid_screen() {
    using namespace screens::code;
    using screens::framed_line;
    constexpr std::uint8_t blue = 0x71;
    const screens::Text block(1, cp437::full_block);
    screens::ScreenWriter w;
    w.window(25, 80, {option_a0, option_a9}, 0x70);
    for (int g = 0; g < 8; ++g) {
        for (int half = 0; half < 2; ++half) {
            const int first = half == 0 ? 11 : 43;
            for (int column = first; column < first + 30; column += 2) {
                const int colour = grid_gap_colour(g, half == 1, column);
                if (colour >= 0) w.paint({4 + 2 * g, column}, 1, 1, std::uint8_t(colour));
            }
        }
    }
    w.text({1, 1}, screens::Text(80, cp437::full_block), blue);
    w.text({2, 22}, "Normal" + screens::Text(24, ' ') + "Enhanced");
    w.text({20, 34}, "Color Selected");
    w.text({25, 1}, framed_line(cp437::full_block, cp437::lower_half, 78, cp437::full_block), blue);
    w.repeat(23, 1);
    w.text({2, 1}, block, blue);
    w.text({2, 80}, block, blue);
    w.end_repeat();
    const screens::Text square(1, cp437::small_square);
    for (int k = 0; k < 256; ++k) {
        const std::uint8_t a = grid_cell_attribute(k);
        w.button({grid_cell_row(k), grid_cell_column(k)}, 0x0000, square, false, std::nullopt, {a, a, 0x18, a, a});
    }
    w.data_field({21, 24}, 0x0200, "s34", 40);
    w.button({23, 28}, 0x0000, " &OK ", true, 257, screens::colours::button);
    w.button({23, 45}, 0x0000, " &Cancel ", true, 256, screens::colours::button);
    return w;
}

}  // namespace detail

inline constexpr auto colour_grid_screen = screens::make_record<detail::describe_colour_grid_screen>();

static_assert(colour_grid_screen.size() == 8157);
static_assert(screens::record_word(colour_grid_screen, 0) == 8061);
static_assert(screens::record_word(colour_grid_screen, 2) == 7573);

}  // namespace kromat01
