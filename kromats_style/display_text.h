#pragma once
// The texts of the style files and the catalog are code page 437 bytes, as kromats shows
// them on its display; the tool's output and its JSON are UTF-8. Every byte has a
// character (the control bytes show as the display's glyphs), so nothing read from a
// file can reach the terminal as a control sequence.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kromats_style {

// The UTF-8 text of code page 437 bytes.
std::string utf8_from_cp437(std::string_view bytes);

// The bytes as they are where they are UTF-8, and each byte that starts no well-formed
// character as "\xE9": what every output, the JSON ones too, can carry, and the same in all.
std::string valid_utf8(std::string_view bytes);

// A name as it is shown: the bytes as they are, with control bytes as their code page
// 437 glyphs and bytes that are no UTF-8 as "\xE9" (a file name is the system's bytes,
// usually UTF-8 already).
std::string shown_name(std::string_view name);

// An argument shown back to the user: as the runtime shows it (control bytes as "\x1B"),
// and bytes that are no UTF-8 as names show them.
std::string shown_argument(std::string_view argument);

// The code page 437 bytes of a UTF-8 text that a style file line can hold.
struct Cp437Text {
    std::optional<std::string> bytes;  // empty when the text cannot be stored
    std::size_t fault = 0;             // then: the character (from 1) that cannot
    std::string reason;                // and why: "is not valid UTF-8", ...
};
Cp437Text cp437_from_utf8(std::string_view utf8);

// The number of characters of a UTF-8 text (bytes that start no character do not count).
std::size_t character_count(std::string_view utf8);

}  // namespace kromats_style
