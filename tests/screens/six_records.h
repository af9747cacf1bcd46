#pragma once
// The six screen records of the program, by name and decoded, for table-driven tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "kromats/screen_records.h"
#include "screens/screen_model.h"

namespace screens_test {

using NamedRecord = kromats::ScreenRecord;
inline constexpr const auto& six_records = kromats::screen_records;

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
