#pragma once
// Running the style editing procedures on the headless display, and reading the
// display back the way a user sees it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "runtime/headless.h"

namespace style_test {

using rt::headless::Outcome;
using rt::headless::Script;
using rt::headless::Snapshot;

// Runs root as the program's root procedure: the initialisers run first, as at start-up.
inline Outcome run_program(Script script, rt::CodeEntry root) {
    return rt::headless::run(std::move(script), kromats::program_image(), root);
}

// Runs the element list on the style file of that name, as the catalog list calls it.
inline Outcome run_element_list(const std::string& file, Script script) {
    static std::string entry_file_name;
    entry_file_name = file;
    return run_program(std::move(script), [] {
        kromats::data().STYLE_FILE_NAME = entry_file_name;
        SELECT_STYLE();
    });
}

// A script that ended the procedure by itself, with nothing left waiting for input.
inline void expect_clean_end(const Outcome& out) {
    EXPECT_FALSE(out.script_ran_out) << out.failure;
    EXPECT_TRUE(out.failure.empty()) << out.failure;
    EXPECT_EQ(out.exit_status, 0);
}

// A file's lines without their '\n' ends, and on request without a '\r' before them.
enum class CarriageReturns { kept, dropped };
inline std::vector<std::string> lines_of(const std::string& content, CarriageReturns cr = CarriageReturns::kept) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < content.size()) {
        std::size_t end = content.find('\n', at);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(at, end - at);
        if (cr == CarriageReturns::dropped && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Code page 437 line-drawing characters of the picker's frame.
inline constexpr std::uint8_t box_top_left = 0xDA, box_top_right = 0xBF, box_bottom_left = 0xC0,
                              box_bottom_right = 0xD9, box_horizontal = 0xC4, box_vertical = 0xB3;

// Text of width w with s centred in it; an odd spare blank goes to the right.
inline std::string centred(std::string_view s, std::size_t w) {
    const std::size_t left = (w - s.size()) / 2;
    return std::string(left, ' ') + std::string(s) + std::string(w - left - s.size(), ' ');
}

// Where the element list window stands: the display position of its row 1, column 1,
// found by its "Current: " prompt at window row 2, column 6.
struct Origin {
    int row = 0, column = 0;
};
inline std::optional<Origin> find_element_list(const Snapshot& s) {
    constexpr std::string_view prompt = "Current: ";
    for (int row = 1; row <= rt::headless::rows; ++row)
        for (int column = 1; column + int(prompt.size()) - 1 <= rt::headless::columns; ++column) {
            bool found = true;
            for (std::size_t i = 0; found && i < prompt.size(); ++i)
                found = s.character(row, column + int(i)) == std::uint8_t(prompt[i]);
            if (found) return Origin{row - 1, column - 5};
        }
    return std::nullopt;
}

// The attributes of a span of one row, as hex, for messages.
inline std::vector<int> attributes(const Snapshot& s, int row, int column, int length) {
    std::vector<int> out;
    for (int c = column; c < column + length; ++c) out.push_back(s.attribute(row, c));
    return out;
}

}  // namespace style_test
