// Style file lines <-> elements. A Save writes every element and a read decodes every
// line, so both work on views of the record, without a text of their own.
#include "kromat03/style_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "runtime/text.h"

namespace kromat03 {
namespace {

// The first comma at or after `position` (from 1; below 1 counts as 1); 0 when none.
// The commas lie a few characters apart: a plain loop beats a call of memchr.
[[gnu::always_inline]] inline int comma_from(std::string_view line, int position) {
    for (std::size_t at = std::size_t(std::max(position, 1) - 1); at < line.size(); ++at)
        if (line[at] == ',') return int(at) + 1;
    return 0;
}

// The text from position `first` to `last` (from 1) as rt::substring takes it: only the
// positions inside the line, nothing when the end lies before the start.
[[gnu::always_inline]] inline std::string_view from_to(std::string_view line, int first, int last) {
    const int begin = std::max(first, 1), end = std::min(last, int(line.size()));
    return begin > end ? std::string_view() : line.substr(std::size_t(begin - 1), std::size_t(end - begin + 1));
}

// A data line's four fields as views of `l` (the record, or the line cut to it).
struct FieldViews {
    std::string_view tag, colour, mono, description;
    int commas = 0;
};

[[gnu::always_inline]] inline FieldViews field_views(std::string_view l) {
    // Each comma is searched from just after the one before; a search that finds none
    // gives 0, so a later search starts again at position 1.
    const int c1 = comma_from(l, 1);
    const int c2 = comma_from(l, c1 + 1);
    const int c3 = comma_from(l, c2 + 1);
    // Each field runs from just after one comma to just before the next, however the
    // searches came out; a field whose end lies before its start is empty. A search that
    // found none leaves the next one starting again at 1, so only a rising run of
    // positions counts as commas found.
    return FieldViews{from_to(l, 1, c1 - 1), from_to(l, c1 + 1, c2 - 1), from_to(l, c2 + 1, c3 - 1),
                      from_to(l, c3 + 1, int(style_record_length)),
                      c1 == 0   ? 0
                      : c2 == 0 ? 1
                      : c3 == 0 ? 2
                                : 3};
}

// Every byte as the picture "p###p" writes it, with the comma that follows it in a data
// line: a Save writes three of them per element, each one four-byte copy.
constexpr auto numbers_with_comma = [] {
    std::array<std::array<char, 4>, 256> table{};
    for (int n = 0; n < 256; ++n)
        table[std::size_t(n)] = {char('0' + n / 100), char('0' + n / 10 % 10), char('0' + n % 10), ','};
    return table;
}();

}  // namespace

std::uint8_t style_number(std::string_view text) {
    // Through the three-character picture "n3", as the file's numbers are at most three
    // digits: what it cannot show (below -99, above 999) reads as 0, the rest modulo 256.
    // One to three digits alone, as the program writes them, are read here at once.
    unsigned value = 0;
    bool digits = !text.empty() && text.size() <= 3;
    for (std::size_t i = 0; digits && i < text.size(); ++i) {
        const unsigned digit = unsigned(text[i]) - '0';
        digits = digit <= 9;
        value = value * 10 + digit;
    }
    if (digits) return static_cast<std::uint8_t>(value & 0xFF);
    const std::int32_t number = rt::text_to_number(text);
    return number >= -99 && number <= 999 ? static_cast<std::uint8_t>(static_cast<std::uint32_t>(number) & 0xFF) : 0;
}

bool is_comment_line(std::string_view line) {
    return line.empty() || line.front() == '*' || line.front() == ' ' || line.front() == '!';
}

std::optional<StyleLineFields> split_style_line(std::string_view line) {
    rt::FixedText<style_record_length> record;
    record = line;  // the record: cut or padded to 80
    const std::string_view l = record.view();
    if (is_comment_line(l)) return std::nullopt;
    const FieldViews f = field_views(l);
    return StyleLineFields{std::string(f.tag), std::string(f.colour), std::string(f.mono), std::string(f.description),
                           f.commas};
}

bool decode_style_line(std::string_view line, kromats::ElementLine& element) {
    // The record is the line cut to 80; the blanks that would pad a shorter one change
    // nothing here (numbers ignore them, the description is padded anyway).
    const std::string_view l = line.substr(0, style_record_length);
    if (is_comment_line(l)) return false;
    const FieldViews f = field_views(l);
    element.TAG = style_number(f.tag);
    element.COLOR = style_number(f.colour);
    element.MONO = style_number(f.mono);
    const std::size_t n = std::min(f.description.size(), sizeof element.DESCRIPTION.chars);
    char* description = element.DESCRIPTION.chars;
    if (n > 0) std::memcpy(description, f.description.data(), n);  // cut or padded to 40
    std::memset(description + n, ' ', sizeof element.DESCRIPTION.chars - n);
    // A CR that the cut leaves among the description's trailing blanks would be a line end
    // to the next read of what Save writes: it is a blank here already.
    for (std::size_t i = n; i > 0 && (description[i - 1] == ' ' || description[i - 1] == '\r'); --i)
        description[i - 1] = ' ';
    return true;
}

void write_style_line(const kromats::ElementLine& element, rt::FixedText<style_record_length>& record) {
    // "ttt,ccc,mmm," then the description from column 13, blanks to the end of the record.
    char* out = record.chars;
    std::memcpy(out, numbers_with_comma[element.TAG].data(), 4);
    std::memcpy(out + 4, numbers_with_comma[element.COLOR].data(), 4);
    std::memcpy(out + 8, numbers_with_comma[element.MONO].data(), 4);
    constexpr std::size_t description_length = sizeof element.DESCRIPTION.chars;
    std::memcpy(out + 12, element.DESCRIPTION.chars, description_length);
    std::memset(out + 12 + description_length, ' ', style_record_length - 12 - description_length);
}

std::string encode_style_line(const kromats::ElementLine& element) {
    rt::FixedText<style_record_length> record;
    write_style_line(element, record);
    return std::string(record.view());
}

}  // namespace kromat03
