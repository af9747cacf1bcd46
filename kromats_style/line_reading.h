#pragma once
// One line of a style file as the element list reads it (through its own reading
// function), and what is wrong in how it is written: what the reader would take silently
// in another sense than the writer meant.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "findings.h"
#include "kromats/program_data.h"

namespace kromats_style {

struct LineReading {
    std::optional<kromats::ElementLine> element;  // what kromats reads; nothing for a comment line
    std::vector<Finding> faults;                  // errors in how the line is written
    // Each number field is a number from 0 to 255 as written, so the element holds it as meant.
    bool tag_sound = false, colour_sound = false, mono_sound = false;
    // Where each field starts in the line, from 1 (0 when the line has no such field).
    std::size_t tag_column = 0, colour_column = 0, mono_column = 0;
    std::size_t description_length = 0;  // after the third comma, trailing blanks removed
};

// record: the line as the driver reads it.
LineReading read_style_line(std::string_view record);

}  // namespace kromats_style
