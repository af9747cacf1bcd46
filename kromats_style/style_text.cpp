/*
 * Turns the text of a style file into elements, all or nothing. Reading goes on past a bad line,
 * so a single refusal lists the faults of the whole file. One fault is enough to discard the
 * elements gathered so far.
 */
#include "style_text.h"

#include <string>

#include "joined.h"
#include "kromat03/style_line.h"
#include "line_reading.h"
#include "runtime/input_file.h"
#include "style_names.h"

namespace kromats_style {

Outcome<StyleContent> read_style_text(std::string_view text, std::string_view source) {
    StyleContent content;
    std::string faults;
    const auto fault = [&](std::size_t line, const std::string& what) {
        faults += joined({faults.empty() ? "" : "\n", source, ":", std::to_string(line), ": ", what});
    };
    const std::vector<std::string> lines = rt::text_lines(text, kromat03::style_record_length);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineReading reading = read_style_line(lines[i]);
        for (const Finding& f : reading.faults) fault(i + 1, f.text);
        // Checked apart from the reader's own faults, so one line can be reported for both.
        if (reading.description_length > max_element_description)
            fault(i + 1, "the description has " + std::to_string(reading.description_length) +
                             " characters, more than the " + std::to_string(max_element_description) +
                             " an element holds");
        // A line that yields no element is passed over; that alone is no fault.
        if (reading.element) content.elements.push_back(*reading.element);
    }
    if (!faults.empty()) return Refusal{faults};
    return content;
}

}  // namespace kromats_style
