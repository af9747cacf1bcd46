#pragma once
// The colour grid: 256 one-character button cells whose field numbers are their grid
// positions, the colour name field (257, bound to COLOR_NAME), OK (258, key 257) and
// Cancel (259, key 256). Cells and the gap cells between them are laid by rule.
#include <string_view>

#include "kromat04/grid_positions.h"
#include "runtime/keys.h"
#include "screens/screen_colours.h"
#include "screens/screen_writer.h"

namespace kromat01 {

// What CREATE_SCHEME knows of the screen besides the cells (kromat04/grid_positions.h).
namespace colour_grid {
inline constexpr int name_field = 257, ok_button = 258, cancel_button = 259;
inline constexpr std::string_view ok_text = " &OK ", cancel_text = " &Cancel ";
// The columns a button's text takes on the screen: the "&" before its hot key takes none.
constexpr int shown_width(std::string_view text) {
    int width = 0;
    for (char c : text) width += c == '&' ? 0 : 1;
    return width;
}
// The colour name field, which the picker paints in the focused colour.
inline constexpr int name_row = 21, name_column = 24, name_width = 34;
// The gap between the first two cells is black on black, unlike the other gaps of its
// row; a click blanks it.
inline constexpr int black_gap_row = 4, black_gap_column = 11;
}  // namespace colour_grid

namespace detail {

// Colour of the 1 x 1 gap between two neighbouring cells of one half-row, g the grid row
// (0..7) and right the bright half; -1 where the window's own white shows through.
constexpr int grid_gap_colour(int g, bool right, int column) {
    if (4 + 2 * g == colour_grid::black_gap_row && column == colour_grid::black_gap_column) return 0x00;
    if (g == 7 && column == 63) return 0xFE;
    if (g == 7) return right ? 0xF0 : -1;
    return (right ? 0x80 : 0x00) + 16 * g + 0x0F;
}

constexpr screens::ScreenWriter describe_colour_grid_screen() {
    using namespace screens::code;
    namespace flag = screens::flag;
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
    for (int position = 1; position <= kromat04::grid_positions; ++position) {
        const std::uint8_t a = kromat04::attribute_at(position);
        const kromat04::GridCell cell = kromat04::cell_of(position);
        w.button({cell.row, cell.column}, flag::none, square, false, std::nullopt, {a, a, 0x18, a, a});
    }
    w.data_field({colour_grid::name_row, colour_grid::name_column}, flag::show_only, "s34", 40);
    w.button({23, 28}, flag::none, colour_grid::ok_text, true, rt::key::accept, screens::colours::button);
    w.button({23, 45}, flag::none, colour_grid::cancel_text, true, rt::key::cancel, screens::colours::button);
    return w;
}

}  // namespace detail

inline constexpr auto colour_grid_screen = screens::make_record<detail::describe_colour_grid_screen>();

static_assert(colour_grid_screen.size() == 8157);
static_assert(screens::record_word(colour_grid_screen, 0) == 8061);
static_assert(screens::record_word(colour_grid_screen, 2) == 7573);

}  // namespace kromat01
