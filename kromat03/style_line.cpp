// Style file lines <-> elements.
#include "kromat03/style_line.h"

#include "runtime/text.h"

namespace kromat03 {
namespace {

std::uint8_t number_field(std::string_view text) {
    // Through the three-character picture, as the file's numbers are at most three digits.
    const std::int32_t value = rt::text_to_number(rt::formatted(rt::text_to_number(text), "n3"));
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFF);
}

}  // namespace

bool is_comment_line(std::string_view line) {
    return line.empty() || line.front() == '*' || line.front() == ' ' || line.front() == '!';
}

bool decode_style_line(std::string_view line, kromats::ElementLine& element) {
    rt::FixedText<style_record_length> record;
    record = line;  // the record: cut or padded to 80
    const std::string_view l = record.view();
    if (is_comment_line(l)) return false;

    // Commas are searched in the line without its trailing blanks.
    const std::string t = rt::clip(l);
    int comma[3] = {0, 0, 0};
    int found = 0;
    for (int from = 1; found < 3; ++found) {
        comma[found] = rt::find_text(",", t, from, 1);
        if (comma[found] == 0) break;
        from = comma[found] + 1;
    }

    // Field i runs from just after comma i-1 (or position 1) to just before comma i, or
    // to the end of the line when comma i is missing; fields after that are empty.
    const int end = int(l.size());
    std::string piece[4];
    int start = 1;
    for (int i = 0; i <= found && i < 4; ++i) {
        const int stop = i < found ? comma[i] - 1 : end;
        piece[i] = rt::substring(l, start, stop - start + 1);
        if (i < found) start = comma[i] + 1;
    }

    element.TAG = number_field(piece[0]);
    element.COLOR = number_field(piece[1]);
    element.MONO = number_field(piece[2]);
    element.DESCRIPTION = piece[3];
    return true;
}

std::string encode_style_line(const kromats::ElementLine& element) {
    std::string line = rt::formatted(element.TAG, "p###p") + "," + rt::formatted(element.COLOR, "p###p") + "," +
                       rt::formatted(element.MONO, "p###p") + "," + std::string(element.DESCRIPTION.view());
    line.resize(style_record_length, ' ');
    return line;
}

}  // namespace kromat03
