#pragma once
// The reader's stages: the item stream parsed into items with their dependants attached
// (checked for operand bounds, placeholders, item order and balanced repeat groups), the
// string pool decoded, and the checked items laid into the model.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace screens::detail {

enum class ItemKind : std::uint8_t { window, row, column, text, paint, repeat, end, prompt, data_field, list, button };

struct ParsedItem {
    ItemKind kind = ItemKind::end;
    std::size_t offset = 0;  // byte of its code within the record
    int a = 0, b = 0;        // window/paint/list: height, width; row/column: value;
                             // text: length; repeat: count, row step
    std::uint16_t flags = 0;
    std::uint16_t length = 0;  // prompt and button length word
    int string_index = -1;     // pool entry of its text or picture
    std::vector<std::uint8_t> colours;
    std::vector<std::uint8_t> options;
    // data field: its variable item
    int variable_size = 0;
    // data field or list: its variable placeholder
    int variable_index = -1;
    // list
    std::optional<std::uint16_t> text_start;
    // button
    std::optional<std::uint16_t> key_code;
    // repeat: index of the end item closing it
    std::size_t group_end = 0;
};

struct ParsedStream {
    std::vector<ParsedItem> items;  // items[0] is the window; the closing end code is not kept
    int string_placeholders = 0;
    int variable_placeholders = 0;
};

// Parses bytes [4, 4 + stream_length) of the record. On failure returns nothing and
// sets *error to a message naming the byte at fault.
std::optional<ParsedStream> parse_item_stream(std::span<const std::uint8_t> record, std::size_t stream_length,
                                              std::string* error);

// Decodes the string pool from byte `from` on: one entry per string placeholder, and
// nothing after the last one.
std::optional<std::vector<std::string>> decode_string_pool(std::span<const std::uint8_t> record, std::size_t from,
                                                           int entries, std::string* error);

}  // namespace screens::detail

namespace screens {
struct ScreenModel;
}

namespace screens::detail {

// Lays the checked items into the model, whose window, colour and binding slots are set.
bool lay_screen(const ParsedStream& stream, const std::vector<std::string>& pool, ScreenModel& model,
                std::string* error);

}  // namespace screens::detail
