// Style file lines <-> elements.
#include "kromat03/style_line.h"

#include "runtime/text.h"

namespace kromat03 {

std::uint8_t style_number(std::string_view text) {
    // Through the three-character picture, as the file's numbers are at most three digits.
    const std::int32_t value = rt::text_to_number(rt::formatted(rt::text_to_number(text), "n3"));
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFF);
}

bool is_comment_line(std::string_view line) {
    return line.empty() || line.front() == '*' || line.front() == ' ' || line.front() == '!';
}

std::optional<StyleLineFields> split_style_line(std::string_view line) {
    rt::FixedText<style_record_length> record;
    record = line;  // the record: cut or padded to 80
    const std::string_view l = record.view();
    if (is_comment_line(l)) return std::nullopt;

    // The three commas are searched in the line without its trailing blanks, each from
    // just after the one before; a search that finds none gives 0, so a later search
    // starts again at position 1.
    const std::string t = rt::clip(l);
    const int c1 = rt::find_text(",", t, 1, 1);
    const int c2 = rt::find_text(",", t, c1 + 1, 1);
    const int c3 = rt::find_text(",", t, c2 + 1, 1);

    // Each field runs from just after one comma to just before the next, however the
    // searches came out; a field whose end lies before its start is empty.
    auto from_to = [&l](int first, int last) { return rt::substring(l, first, last - first + 1); };
    // A search that found none leaves the next one starting again at 1, so only a rising
    // run of positions counts as commas found.
    const int commas = c1 == 0 ? 0 : c2 == 0 ? 1 : c3 == 0 ? 2 : 3;
    return StyleLineFields{from_to(1, c1 - 1), from_to(c1 + 1, c2 - 1), from_to(c2 + 1, c3 - 1),
                           from_to(c3 + 1, int(l.size())), commas};
}

bool decode_style_line(std::string_view line, kromats::ElementLine& element) {
    const std::optional<StyleLineFields> fields = split_style_line(line);
    if (!fields) return false;
    element.TAG = style_number(fields->tag);
    element.COLOR = style_number(fields->colour);
    element.MONO = style_number(fields->mono);
    element.DESCRIPTION = fields->description;
    return true;
}

std::string encode_style_line(const kromats::ElementLine& element) {
    std::string line = rt::formatted(element.TAG, "p###p") + "," + rt::formatted(element.COLOR, "p###p") + "," +
                       rt::formatted(element.MONO, "p###p") + "," + std::string(element.DESCRIPTION.view());
    line.resize(style_record_length, ' ');
    return line;
}

}  // namespace kromat03
