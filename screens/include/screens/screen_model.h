#pragma once
// What a screen definition record decodes to: the window, its static cells as laid by
// texts, prompts, paints and repeat groups, its numbered fields, and the binding slots
// in placeholder order. The screen engine builds live windows from this model.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace screens {

struct Cell {
    std::uint8_t ch = ' ';  // code page 437
    std::uint8_t attr = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

enum class FieldKind : std::uint8_t { data, list, button };

struct Field {
    int number = 0;  // from 1, in stream order
    FieldKind kind = FieldKind::data;
    int row = 0, column = 0;    // window coordinates, from 1
    int height = 1, width = 0;  // cells covered (button: text without "&")
    std::uint16_t flags = 0;
    std::vector<std::uint8_t> colours;  // colour slots in order (0, 3 or 5)
    std::vector<std::uint8_t> options;  // option codes that followed the item
    // data field
    std::string picture;    // without its NUL, e.g. "s8"
    int picture_width = 0;  // columns shown
    int variable_size = 0;  // size in the variable item
    // button
    std::string text;       // as stored, "&" included
    int hotkey_index = -1;  // index into the shown text (without "&"), -1 = none
    std::optional<std::uint16_t> key_code;
    // list
    std::uint16_t text_start = 0;
    int binding = -1;  // index of its binding slot, -1 = none
};

struct Prompt {  // prompts are laid as static cells; kept for hot keys
    int row = 0, column = 0;
    std::string text;  // as stored
    std::vector<std::uint8_t> colours;
    int hotkey_index = -1;
};

enum class BindingKind : std::uint8_t { text, queue };

struct BindingSlot {
    BindingKind kind = BindingKind::text;
    int field = 0;  // the field it belongs to
    int size = 0;   // text size (0 for a queue)
};

struct Figures {  // counted from the bytes
    std::size_t stored_bytes = 0, expanded_size = 0, stream_length = 0;
    std::size_t pool_strings = 0, variable_placeholders = 0, fields = 0;
};

struct ScreenModel {
    int height = 0, width = 0;
    std::uint8_t window_colour = 0;
    std::vector<std::uint8_t> options;  // window options
    std::vector<Cell> cells;            // height * width, row-major: the window as laid
    std::vector<Field> fields;          // fields[i].number == i + 1
    std::vector<Prompt> prompts;
    std::vector<BindingSlot> bindings;  // placeholder order
    Figures figures;

    Cell& at(int row, int column) { return cells[std::size_t((row - 1) * width + (column - 1))]; }
    const Cell& at(int row, int column) const { return cells[std::size_t((row - 1) * width + (column - 1))]; }
};

struct DecodeError {
    std::string message;  // what is wrong and at which byte
};

// Decodes and checks a record; never reads past its end.
// Returns the model, or sets *error and returns nothing.
std::optional<ScreenModel> decode_screen(std::span<const std::uint8_t> record, DecodeError* error = nullptr);

}  // namespace screens
