#pragma once
// The style record form: style file name (field 1), description (field 2), the request
// line on row 2 (field 3), OK (field 4, key 257) and Cancel (field 5, key 256).
#include "runtime/keys.h"
#include "screens/screen_colours.h"
#include "screens/screen_writer.h"

namespace kromat02 {

// The fields in the order the record lays them.
namespace record_form {
enum Field : int { style_file_field = 1, description_field, request_field, ok_button, cancel_button };
}  // namespace record_form

namespace detail {
constexpr screens::ScreenWriter describe_record_form_screen() {
    using namespace screens::code;
    namespace flag = screens::flag;
    using screens::framed_line;
    constexpr std::uint8_t frame = 0x71;
    constexpr screens::Colours entry{0x7E, 0x07, 0x78};
    const screens::Text block(1, cp437::full_block);
    screens::ScreenWriter w;
    w.window(15, 40, {option_a0, option_a1, option_98, option_a9}, 0x70);
    w.text({1, 1}, screens::Text(40, cp437::full_block), frame);
    w.text({15, 1}, framed_line(cp437::full_block, cp437::lower_half, 38, cp437::full_block), frame);
    w.repeat(13, 1);
    w.text({2, 1}, block, frame);
    w.text({2, 40}, block, frame);
    w.end_repeat();
    w.prompt({5, 6}, "Style file:", screens::colours::prompt);
    w.data_field({6, 6}, flag::required | flag::carried_0008 | flag::input, "s8", 8, entry);
    w.prompt({8, 6}, "Description:", screens::colours::prompt);
    w.data_field({9, 6}, flag::input, "s25", 25, entry);
    w.data_field({2, 6}, flag::show_only, "s30", 30, entry);
    w.button({13, 4}, flag::validating, "  &Ok  |", true, rt::key::accept, screens::colours::button);
    w.button({13, 24}, flag::none, "  &Cancel  ", true, rt::key::cancel, screens::colours::button);
    return w;
}
}  // namespace detail

inline constexpr auto record_form_screen = screens::make_record<detail::describe_record_form_screen>();

static_assert(record_form_screen.size() == 324);
static_assert(screens::record_word(record_form_screen, 0) == 381);
static_assert(screens::record_word(record_form_screen, 2) == 246);

}  // namespace kromat02
