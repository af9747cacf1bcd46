#pragma once
// One line of a style file (an 80-character STY:STYLES record) and one element of the
// element queue (MEM:TAG, MEM:COLOR, MEM:MONO, MEM:DESCRIPTION).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kromats/program_data.h"

namespace kromat03 {

inline constexpr std::size_t style_record_length = sizeof(kromats::StyleLineRecord);

// A line whose first character is '*', ' ' or '!' (an empty line reads as blanks).
bool is_comment_line(std::string_view line);

// Decodes a data line into the element; a comment line is skipped (false, element
// unchanged). The line is taken as its 80-character record: shorter is blank-padded,
// longer is cut. The first three commas split it into tag, colour, mono and the
// description (everything after the third comma, leading blanks kept, cut or padded to
// 40). Each comma is searched from just after the one before, and a search that finds
// none gives position 0, so with fewer than three commas the fields come out of those
// positions as they stand: "12,abc" reads tag 12, colour 0, mono 12 and the description
// "abc"; a line without commas is all description. Each number goes
// through text-to-number and the picture "n3" and is stored modulo 256 (a number "n3"
// cannot show reads as 0). The fifth field is left alone.
bool decode_style_line(std::string_view line, kromats::ElementLine& element);

// The texts a data line's fields are read from, cut as decode_style_line cuts them, for
// tools that look at a line before it is read (kromats-style check); nothing for a
// comment line.
struct StyleLineFields {
    std::string tag, colour, mono;  // the number texts as they stand in the line
    std::string description;        // everything after the third comma, to the end of the 80-character record
    int commas = 0;                 // how many of the three separating commas the searches found (0-3)
};
std::optional<StyleLineFields> split_style_line(std::string_view line);

// The byte a number text is stored as: text-to-number, the picture "n3", modulo 256.
std::uint8_t style_number(std::string_view text);

// The 80-character record of an element: "p###p" numbers and the description padded to
// 40, joined by commas, padded with blanks to 80.
std::string encode_style_line(const kromats::ElementLine& element);
// The same written straight into a record (the style file's STY:STYLES).
void write_style_line(const kromats::ElementLine& element, rt::FixedText<style_record_length>& record);

}  // namespace kromat03
