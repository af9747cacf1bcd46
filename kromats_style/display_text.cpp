/*
 * Turns code page 437 bytes into UTF-8 and back, and makes arbitrary bytes printable. One strict
 * decoder, next_character, serves both valid_utf8, which escapes what it rejects, and
 * cp437_from_utf8, which refuses the whole text there. Both functions that show names and
 * arguments end in valid_utf8, so their results are well-formed. No state is kept between calls.
 */
#include "display_text.h"

#include <cstdint>

#include "runtime/command_line.h"
#include "runtime/cp437.h"

namespace kromats_style {
namespace {

// The next character of a UTF-8 text from `at`, which moves past it; empty for a byte
// sequence that is no well-formed character (an overlong form, a surrogate, past U+10FFFF).
std::optional<char32_t> next_character(std::string_view s, std::size_t& at) {
    // Unsigned, because a plain char may be negative and the range tests below would then miss the
    // bytes from 0x80 up.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char first = byte(at);
    std::size_t length = 0;
    char32_t u = 0;
    // Bytes 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only start overlong forms,
    // and 0xF5 and up would pass U+10FFFF, so none of them gets a length.
    if (first < 0x80) length = 1, u = first;
    else if (first >= 0xC2 && first <= 0xDF) length = 2, u = first & 0x1F;
    else if (first >= 0xE0 && first <= 0xEF) length = 3, u = first & 0x0F;
    else if (first >= 0xF0 && first <= 0xF4) length = 4, u = first & 0x07;
    else return std::nullopt;
    // Keeps the loop inside the text; the caller must itself ensure that `at` is below the size,
    // as the first byte is already read.
    if (at + length > s.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
        u = (u << 6) | (byte(at + i) & 0x3F);
    }
    // The bytes E0 80 AF give u = 0x2F, which is below 0x800 and so should have been one byte.
    const bool overlong = (length == 3 && u < 0x800) || (length == 4 && u < 0x10000);
    if (overlong || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return std::nullopt;
    // Moved on success alone, so after a failure `at` still points at the offending byte.
    at += length;
    return u;
}

}  // namespace

std::string utf8_from_cp437(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) rt::cp437::append_utf8(out, rt::cp437::to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

std::string valid_utf8(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t from = at;
        if (next_character(bytes, at)) {
            out.append(bytes.substr(from, at - from));
        } else {
            // Steps over one byte, not the length it announced, so that good text after it
            // survives: E9 41 becomes "\xE9A".
            const auto b = static_cast<unsigned char>(bytes[at++]);
            out += {'\\', 'x', hex[b >> 4], hex[b & 15]};
        }
    }
    return out;
}

std::string shown_name(std::string_view name) {
    std::string out;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) rt::cp437::append_utf8(out, rt::cp437::to_unicode(b));
        else out += c;
    }
    // The glyphs are UTF-8 already; only the name's own bytes can be no character.
    return valid_utf8(out);
}

std::string shown_argument(std::string_view argument) { return valid_utf8(rt::shown_argument(argument)); }

Cp437Text cp437_from_utf8(std::string_view utf8) {
    std::string bytes;
    std::size_t at = 0;
    // Counts characters, not bytes: a fault right after a leading two-byte character is reported
    // as character 2.
    for (std::size_t character = 1; at < utf8.size(); ++character) {
        const std::optional<char32_t> u = next_character(utf8, at);
        if (!u) return {std::nullopt, character, "is not valid UTF-8"};
        if (*u == '\n' || *u == '\r')
            return {std::nullopt, character, "is a line break, which a text here cannot hold"};
        const int c = rt::cp437::from_unicode(*u);
        if (c < 0) return {std::nullopt, character, "is not in code page 437, the display's character set"};
        // Stored, the glyphs of LF and CR would end the line.
        if (c == '\n' || c == '\r') return {std::nullopt, character, "would be stored as a line end"};
        bytes += char(c);
    }
    // An empty text gives an empty string here, which differs from the missing bytes of a refusal.
    return {std::move(bytes), 0, {}};
}

std::size_t character_count(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace kromats_style
