#pragma once
// The style element list screen: the style file name (field 1), the element list (field 2,
// bound to the element queue), Color, Monochrome, Cancel and Save (fields 3 to 6) and the
// two sample lines (fields 7 and 8) inside a box on rows 18 to 21.
#include <array>

#include "runtime/keys.h"
#include "screens/screen_colours.h"
#include "screens/screen_writer.h"

namespace kromat03 {

// The fields in the order the record lays them, and where the samples stand.
namespace element_list {
enum Field : int {
    current_file = 1,
    list_field,
    color_button,
    mono_button,
    cancel_button,
    save_button,
    colour_sample,
    mono_sample
};
// The colour sample's row and first column in the window; the mono sample stands on the
// row below. SELECT_STYLE paints a band of band_width columns under each, from one column
// to the left of the field.
inline constexpr int sample_row = 19, sample_column = 14, band_width = 40;
}  // namespace element_list

namespace detail {

struct BluePaint {
    int row, column, height, width;
};

// Blue-on-white areas that fill the blank cells around the other items.
inline constexpr std::array<BluePaint, 25> element_list_paints{{
    {2, 2, 1, 4},   {2, 15, 1, 1},  {2, 28, 1, 38}, {3, 2, 16, 3},  {3, 47, 1, 20}, {4, 47, 1, 5},  {4, 61, 1, 6},
    {5, 47, 3, 4},  {5, 64, 1, 3},  {6, 63, 1, 3},  {7, 64, 1, 3},  {8, 47, 10, 3}, {10, 50, 8, 1}, {10, 62, 2, 5},
    {14, 51, 4, 1}, {14, 61, 5, 6}, {16, 52, 2, 1}, {16, 60, 3, 1}, {17, 53, 1, 7}, {18, 57, 1, 3}, {19, 2, 3, 1},
    {19, 6, 2, 1},  {20, 56, 2, 1}, {20, 62, 1, 5}, {21, 57, 1, 9},
}};

constexpr screens::ScreenWriter describe_element_list_screen() {
    using namespace screens::code;
    namespace flag = screens::flag;
    using screens::framed_line;
    constexpr std::uint8_t blue = 0x71;
    constexpr screens::Colours sample{0x7E, 0x07, 0x78};
    const screens::Text block(1, cp437::full_block);
    const screens::Text vertical(1, cp437::vertical);
    screens::ScreenWriter w;
    w.window(22, 67, {option_a0, option_a9}, 0x70);
    for (const BluePaint& p : element_list_paints) w.paint({p.row, p.column}, p.height, p.width, blue);
    w.text({1, 1}, framed_line(cp437::full_block, cp437::upper_half, 65, cp437::full_block), blue);
    w.text({18, 5}, framed_line(cp437::top_left, cp437::horizontal, 49, cp437::top_right));
    w.text({21, 5}, framed_line(cp437::bottom_left, cp437::horizontal, 49, cp437::bottom_right));
    w.text({22, 1}, framed_line(cp437::full_block, cp437::lower_half, 65, cp437::full_block), blue);
    w.repeat(2, 1);
    w.text({19, 5}, vertical);
    w.text({19, 55}, vertical);
    w.end_repeat();
    w.repeat(20, 1);
    w.text({2, 1}, block, blue);
    w.text({2, 67}, block, blue);
    w.end_repeat();
    w.prompt({2, 6}, "Current: ", screens::colours::prompt);
    w.data_field({2, 16}, flag::show_only | flag::carried_0008, "s12", 20, {0x7E, 0x71, 0x78});
    w.list({3, 5}, flag::list_carried_1000 | flag::list_carried_0002, 15, 42, 3, true, screens::colours::list);
    w.button({5, 52}, flag::none, " &Color ", true, std::nullopt, screens::colours::button);
    w.button({8, 50}, flag::none, " &Monochrome ", true, std::nullopt, screens::colours::button);
    w.button({12, 52}, flag::none, " C&ancel ", true, rt::key::cancel, screens::colours::button);
    w.button({15, 53}, flag::none, " Sa&ve ", true, std::nullopt, screens::colours::button);
    using element_list::sample_column, element_list::sample_row;
    w.prompt({sample_row, 7}, "Color:", screens::colours::prompt);
    w.data_field({sample_row, sample_column}, flag::show_only, "s40", 40, sample);
    w.prompt({sample_row + 1, 7}, "Mono:", screens::colours::prompt);
    w.data_field({sample_row + 1, sample_column}, flag::show_only, "s40", 40, sample);
    return w;
}

}  // namespace detail

inline constexpr auto element_list_screen = screens::make_record<detail::describe_element_list_screen>();

static_assert(element_list_screen.size() == 714);
static_assert(screens::record_word(element_list_screen, 0) == 908);
static_assert(screens::record_word(element_list_screen, 2) == 599);

}  // namespace kromat03
