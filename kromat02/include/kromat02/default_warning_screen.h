#pragma once
// The DEFAULT warning: a green window telling the user that the style DEFAULT cannot be
// deleted, with one OK button (key code 257) and no variables.
#include "runtime/keys.h"
#include "screens/screen_writer.h"

namespace kromat02 {

namespace detail {
constexpr screens::ScreenWriter describe_default_warning_screen() {
    using namespace screens::code;
    namespace flag = screens::flag;
    using screens::framed_line;
    screens::ScreenWriter w;
    w.window(6, 39, {option_a0, option_a9}, 0x2F);
    w.text({1, 1}, framed_line(cp437::full_block, cp437::upper_half, 37, cp437::full_block));
    w.text({2, 4}, "Cannot Delete DEFAULT style file!");
    w.text({6, 1}, framed_line(cp437::full_block, cp437::lower_half, 37, cp437::full_block));
    w.repeat(4, 1);
    w.text({2, 1}, "\xDB");
    w.text({2, 39}, "\xDB");
    w.end_repeat();
    w.button({4, 18}, flag::none, " &OK ", true, rt::key::accept, {0x17, 0x47, 0x18, 0x1F, 0x4F});
    return w;
}
}  // namespace detail

inline constexpr auto default_warning_screen = screens::make_record<detail::describe_default_warning_screen>();

static_assert(default_warning_screen.size() == 149);
static_assert(screens::record_word(default_warning_screen, 0) == 207);
static_assert(screens::record_word(default_warning_screen, 2) == 89);

}  // namespace kromat02
