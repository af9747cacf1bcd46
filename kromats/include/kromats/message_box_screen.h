#pragma once
// The message box: three 45-character lines (fields 1 to 3, bound to MESSAGE_LINE1..3)
// and an OK button without a key code (field 4).
#include "screens/screen_colours.h"
#include "screens/screen_writer.h"

namespace kromats {

namespace detail {
constexpr screens::ScreenWriter describe_message_box_screen() {
    using namespace screens::code;
    namespace flag = screens::flag;
    using screens::framed_line;
    constexpr std::uint8_t frame = 0x74;
    // The lines carry the window colour in all three slots, so they never change look.
    constexpr screens::Colours line{0x70, 0x70, 0x70};
    const screens::Text block(1, cp437::full_block);
    screens::ScreenWriter w;
    w.window(9, 53, {option_a0, option_a1, option_a9}, 0x70);
    w.text({1, 1}, framed_line(cp437::full_block, cp437::upper_half, 51, cp437::full_block), frame);
    w.text({9, 1}, framed_line(cp437::full_block, cp437::lower_half, 51, cp437::full_block), frame);
    w.repeat(7, 1);
    w.text({2, 1}, block, frame);
    w.text({2, 53}, block, frame);
    w.end_repeat();
    w.data_field({3, 5}, flag::show_only | flag::carried_0080, "S45", 45, line);
    w.data_field({4, 5}, flag::show_only | flag::carried_0080, "S45", 45, line);
    w.data_field({5, 5}, flag::show_only | flag::carried_0080, "s45", 45, line);
    w.button({7, 24}, flag::none, "  &Ok  |", true, std::nullopt, screens::colours::button);
    return w;
}
}  // namespace detail

inline constexpr auto message_box_screen = screens::make_record<detail::describe_message_box_screen>();

static_assert(message_box_screen.size() == 219);
static_assert(screens::record_word(message_box_screen, 0) == 303);
static_assert(screens::record_word(message_box_screen, 2) == 175);

}  // namespace kromats
