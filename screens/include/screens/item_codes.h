#pragma once
// Byte codes of a screen definition record's item stream and string pool, and the flag
// words of its fields, shared by the compile-time writer, the reader and the engine.
#include <cstdint>

namespace screens::code {

inline constexpr std::uint8_t end = 0x00;
inline constexpr std::uint8_t window = 0x60;
inline constexpr std::uint8_t row = 0x70;
inline constexpr std::uint8_t column = 0x71;
inline constexpr std::uint8_t colour = 0x8A;
inline constexpr std::uint8_t text = 0x68;
inline constexpr std::uint8_t paint = 0x67;
inline constexpr std::uint8_t repeat = 0x66;
inline constexpr std::uint8_t prompt = 0xAF;
inline constexpr std::uint8_t data_field = 0x61;
inline constexpr std::uint8_t variable = 0x83;
inline constexpr std::uint8_t list = 0xAE;
inline constexpr std::uint8_t text_start = 0xB5;
inline constexpr std::uint8_t queue = 0x28;
inline constexpr std::uint8_t button = 0xAD;
inline constexpr std::uint8_t key = 0xB9;

inline constexpr std::uint8_t option_a0 = 0xA0;
inline constexpr std::uint8_t option_a1 = 0xA1;
inline constexpr std::uint8_t option_98 = 0x98;
inline constexpr std::uint8_t option_a9 = 0xA9;
inline constexpr std::uint8_t option_b8 = 0xB8;

constexpr bool is_option(std::uint8_t c) {
    return c == option_a0 || c == option_a1 || c == option_98 || c == option_a9 || c == option_b8;
}

// The only variable type that occurs: a text of fixed length.
inline constexpr std::uint8_t text_type = 0x12;

inline constexpr std::uint8_t string_placeholder = 0xFF;
inline constexpr std::uint8_t variable_placeholder = 0xFE;

// In a pool entry, 0x01 count char stands for count copies of char.
inline constexpr std::uint8_t run = 0x01;

// Code page 437 drawing characters the records use.
namespace cp437 {
inline constexpr char full_block = '\xDB';
inline constexpr char upper_half = '\xDF';
inline constexpr char lower_half = '\xDC';
inline constexpr char top_left = '\xDA';
inline constexpr char top_right = '\xBF';
inline constexpr char bottom_left = '\xC0';
inline constexpr char bottom_right = '\xD9';
inline constexpr char horizontal = '\xC4';
inline constexpr char vertical = '\xB3';
inline constexpr char small_square = '\xFE';
}  // namespace cp437

}  // namespace screens::code

// The flag words of data fields, lists and buttons. Three flags have an effect; the
// others stand in the records as the screens were drawn and change nothing, so each
// record keeps its bytes.
namespace screens::flag {

inline constexpr std::uint16_t none = 0x0000;
// data fields
inline constexpr std::uint16_t required = 0x0001;      // must not be blank when a validating button is pressed
inline constexpr std::uint16_t input = 0x0040;         // takes input (unless show_only)
inline constexpr std::uint16_t show_only = 0x0200;     // only shows its variable: it cannot be edited
inline constexpr std::uint16_t carried_0008 = 0x0008;  // carried without effect
inline constexpr std::uint16_t carried_0080 = 0x0080;  // carried without effect
// buttons
inline constexpr std::uint16_t validating = 0x0001;  // not pressed while an enabled required field is blank
// lists
inline constexpr std::uint16_t list_carried_0002 = 0x0002;  // carried without effect
inline constexpr std::uint16_t list_carried_1000 = 0x1000;  // carried without effect

}  // namespace screens::flag
