/*
 * Decodes one style line with the reader's own function, then checks the text as written, so that
 * values the reader would quietly alter come back as faults beside the decoded element. A line
 * that decodes to nothing returns early, and so does a data line with fewer than three commas,
 * which leaves its columns at 0 and its sound flags false. Other lines have their three numbers
 * checked and their description measured.
 */
#include "line_reading.h"

#include <string>

#include "display_text.h"
#include "kromat03/style_line.h"
#include "runtime/text.h"

namespace kromats_style {
namespace {

// Digits only, blanks around them allowed (the reader skips those), and at most 255.
bool sound_number(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const std::size_t last = text.find_last_not_of(' ');
    const std::string_view digits = text.substr(first, last - first + 1);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    // Leading zeros do not count towards the length: "0007" passes as 7, and "000" passes with no
    // significant digit at all. Testing the length first keeps the converted value below 1000, so
    // "1000" fails on its length and "256" on the comparison.
    const std::size_t significant = digits.find_first_not_of('0');
    return significant == std::string_view::npos ||
           (digits.size() - significant <= 3 && rt::text_to_number(digits) <= 255);
}

void check_number(std::string_view field, const std::string& text, std::size_t column, bool& sound,
                  std::vector<Finding>& faults) {
    sound = sound_number(text);
    if (sound) return;
    faults.push_back({FindingCode::bad_number,
                      std::string(field) + " \"" + utf8_from_cp437(text) +
                          "\" is not a number from 0 to 255 (read as " + std::to_string(kromat03::style_number(text)) +
                          ")",
                      column});
}

// A line that the reader skips for its leading blank, but that would be a sound data
// line without it: its author meant an element.
bool hidden_data_line(std::string_view record) {
    if (record.empty() || record.front() != ' ') return false;
    const std::size_t start = record.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    // All three numbers must be sound as well, so an indented remark that merely contains commas
    // stays an ordinary comment.
    const std::optional<kromat03::StyleLineFields> fields = kromat03::split_style_line(record.substr(start));
    return fields && fields->commas == 3 && sound_number(fields->tag) && sound_number(fields->colour) &&
           sound_number(fields->mono);
}

}  // namespace

LineReading read_style_line(std::string_view record) {
    LineReading reading;
    kromats::ElementLine element{};
    if (!kromat03::decode_style_line(record, element)) {
        if (hidden_data_line(record))
            reading.faults.push_back({FindingCode::hidden_data_line,
                                      "the line begins with a blank, so this data line is skipped as a comment", 1});
        return reading;
    }
    reading.element = element;
    const std::optional<kromat03::StyleLineFields> fields = kromat03::split_style_line(record);
    if (fields->commas < 3) {
        reading.faults.push_back(
            {FindingCode::too_few_commas,
             "a data line has 3 commas (tag,colour,mono,description), this one has " + std::to_string(fields->commas),
             1});
        return reading;
    }
    // With three commas the fields are the line's own texts between them.
    reading.tag_column = 1;
    // Each + 1 steps over a comma: for "12,31,7,Title" the columns are 1, 4 and 7. Blanks inside a
    // field count, as the sizes are those of the text as written.
    reading.colour_column = reading.tag_column + fields->tag.size() + 1;
    reading.mono_column = reading.colour_column + fields->colour.size() + 1;
    check_number("tag", fields->tag, reading.tag_column, reading.tag_sound, reading.faults);
    check_number("colour", fields->colour, reading.colour_column, reading.colour_sound, reading.faults);
    check_number("mono", fields->mono, reading.mono_column, reading.mono_sound, reading.faults);
    reading.description_length = rt::clip(fields->description).size();
    return reading;
}

}  // namespace kromats_style
