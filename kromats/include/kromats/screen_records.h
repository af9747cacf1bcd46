#pragma once
// The program's six screen records, each under the name of its window: one list for
// whatever goes through all of them (the tests of the records, the fuzzers' seeds).
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "kromat01/colour_grid_screen.h"
#include "kromat02/default_warning_screen.h"
#include "kromat02/record_form_screen.h"
#include "kromat03/element_list_screen.h"
#include "kromat05/catalog_list_screen.h"
#include "kromats/message_box_screen.h"

namespace kromats {

struct ScreenRecord {
    std::string_view name;
    std::span<const std::uint8_t> bytes;
};

inline constexpr std::array<ScreenRecord, 6> screen_records{{
    {"catalog_list", kromat05::catalog_list_screen},
    {"record_form", kromat02::record_form_screen},
    {"default_warning", kromat02::default_warning_screen},
    {"message_box", kromats::message_box_screen},
    {"element_list", kromat03::element_list_screen},
    {"colour_grid", kromat01::colour_grid_screen},
}};

}  // namespace kromats
