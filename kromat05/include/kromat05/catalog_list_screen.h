#pragma once
// The catalog list screen: the list of styles (field 1, bound to the line queue's control
// block) and the buttons Insert, Change, Delete, Select and Cancel (fields 2 to 6).
#include "runtime/keys.h"
#include "screens/screen_colours.h"
#include "screens/screen_writer.h"

namespace kromat05 {

// The fields in the order the record lays them.
namespace catalog_list {
enum Field : int { list_field = 1, insert_button, change_button, delete_button, select_button, cancel_button };
}  // namespace catalog_list

namespace detail {
constexpr screens::ScreenWriter describe_catalog_list_screen() {
    using namespace screens::code;
    namespace flag = screens::flag;
    using screens::framed_line;
    constexpr std::uint8_t frame = 0x71;
    const screens::Text block(1, cp437::full_block);
    screens::ScreenWriter w;
    w.window(25, 43, {option_a9}, 0x70);
    w.text({1, 1}, screens::Text(43, cp437::full_block), frame);
    w.text({25, 1}, framed_line(cp437::full_block, cp437::lower_half, 41, cp437::full_block), frame);
    w.repeat(23, 1);
    w.text({2, 1}, block, frame);
    w.text({2, 43}, block, frame);
    w.end_repeat();
    w.list({4, 4}, flag::list_carried_0002, 15, 37, 0, false, screens::colours::list);
    w.button({20, 8}, flag::none, " &Insert |", true, rt::key::insert, screens::colours::button);
    w.button({20, 19}, flag::none, " &Change |", true, rt::key::accept, screens::colours::button);
    w.button({20, 30}, flag::none, " &Delete |", true, rt::key::del, screens::colours::button);
    w.button({23, 12}, flag::none, " &Select ", true, rt::key::select_button, screens::colours::button);
    w.button({23, 24}, flag::none, " C&ancel |", true, rt::key::cancel, screens::colours::button);
    return w;
}
}  // namespace detail

inline constexpr auto catalog_list_screen = screens::make_record<detail::describe_catalog_list_screen>();

static_assert(catalog_list_screen.size() == 283);
static_assert(screens::record_word(catalog_list_screen, 0) == 348);
static_assert(screens::record_word(catalog_list_screen, 2) == 211);

}  // namespace kromat05
