#pragma once
// The six screen records of the program, by name and decoded, for table-driven tests.
#include <gtest/gtest.h>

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
#include "screens/screen_model.h"

namespace screens_test {

struct NamedRecord {
    std::string_view name;
    std::span<const std::uint8_t> bytes;
};

inline const std::array<NamedRecord, 6> six_records{{
    {"catalog_list", kromat05::catalog_list_screen},
    {"record_form", kromat02::record_form_screen},
    {"default_warning", kromat02::default_warning_screen},
    {"message_box", kromats::message_box_screen},
    {"element_list", kromat03::element_list_screen},
    {"colour_grid", kromat01::colour_grid_screen},
}};

inline std::span<const std::uint8_t> record_named(std::string_view name) {
    for (const NamedRecord& r : six_records)
        if (r.name == name) return r.bytes;
    return {};
}

// The named record decoded; a record that does not decode fails the test and gives an empty model.
inline screens::ScreenModel decoded(std::string_view record) {
    screens::DecodeError error;
    auto model = screens::decode_screen(record_named(record), &error);
    EXPECT_TRUE(model) << record << ": " << error.message;
    return model ? *model : screens::ScreenModel{};
}

}  // namespace screens_test
