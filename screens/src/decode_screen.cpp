// decode_screen: checks a record's header, item stream and pool, then lays its model.
// Only a record whose bytes are all accounted for is laid out.
#include <string>

#include "item_stream.h"
#include "screens/screen_model.h"

namespace screens {
namespace {

using detail::ItemKind;
using detail::ParsedItem;

// Display limits: a window larger than the display could not be shown.
constexpr int max_rows = 25;
constexpr int max_columns = 80;

// Text and prompt lengths are checked for every item, also those a repeat group of
// count 0 never lays.
bool check_lengths(const detail::ParsedStream& stream, const std::vector<std::string>& pool, std::string* error) {
    // Data fields fall through to the continue: their picture has a pool entry but no length
    // operand to compare it with.
    for (const ParsedItem& item : stream.items) {
        std::size_t stated = 0;
        if (item.kind == ItemKind::text) stated = std::size_t(item.a);
        else if (item.kind == ItemKind::prompt || item.kind == ItemKind::button) stated = item.length;
        else continue;
        // The parser numbers string placeholders from 0 and the pool is decoded for exactly that
        // count, so the index has an entry here.
        const std::string& s = pool[std::size_t(item.string_index)];
        if (stated != s.size()) {
            *error = "byte " + std::to_string(item.offset) + ": length operand " + std::to_string(stated) +
                     " differs from its pool entry " + std::to_string(item.string_index + 1) + " of " +
                     std::to_string(s.size()) + " characters";
            return false;
        }
    }
    return true;
}

// Low byte first, so the bytes 0x34 0x12 give 0x1234. The caller makes sure that at + 1 is still
// inside the record.
std::uint16_t word_at(std::span<const std::uint8_t> record, std::size_t at) {
    return std::uint16_t(record[at] | record[at + 1] << 8);
}

}  // namespace

// The checks build on each other, so their order matters. A refusal fills error if one was given
// and returns nothing, never a partly laid model.
std::optional<ScreenModel> decode_screen(std::span<const std::uint8_t> record, DecodeError* error) {
    std::string message;
    auto refuse = [&](std::string what) -> std::optional<ScreenModel> {
        if (error) error->message = "screen definition refused: " + what;
        return std::nullopt;
    };
    if (record.size() < 4)
        return refuse("truncated: " + std::to_string(record.size()) + " bytes, the header alone takes 4");
    const std::size_t expanded = word_at(record, 0);
    const std::size_t stream_length = word_at(record, 2);
    if (stream_length == 0) return refuse("the header gives an empty item stream");
    // The parser bounds its reads by stream_length alone and never looks at record.size(), so this
    // check has to come before it.
    if (4 + stream_length > record.size())
        return refuse("truncated: the item stream of " + std::to_string(stream_length) + " bytes needs " +
                      std::to_string(4 + stream_length) + " bytes, the record has " + std::to_string(record.size()));

    auto stream = detail::parse_item_stream(record, stream_length, &message);
    if (!stream) return refuse(message);
    // The pool has no entry count of its own; the number of string placeholders found in the
    // stream supplies it, so parsing comes first.
    auto pool = detail::decode_string_pool(record, 4 + stream_length, stream->string_placeholders, &message);
    if (!pool) return refuse(message);

    std::size_t decoded = 0;
    for (const std::string& s : *pool) decoded += s.size();
    // The expanded size counts the stream and the decoded characters, but neither the header nor
    // the pool's length bytes. A stream of 20 bytes with one pool string of 6 characters must
    // state 26, even if a run stores that string in fewer bytes.
    if (stream_length + decoded != expanded)
        return refuse("the header gives an expanded size of " + std::to_string(expanded) + ", the record expands to " +
                      std::to_string(stream_length + decoded));

    if (!check_lengths(*stream, *pool, &message)) return refuse(message);

    // The parser accepts no other first item than a window and insists on one colour for it, so
    // both front() calls have an element.
    const ParsedItem& window = stream->items.front();
    if (window.a < 1 || window.b < 1 || window.a > max_rows || window.b > max_columns)
        return refuse("a window of " + std::to_string(window.a) + " x " + std::to_string(window.b) +
                      " does not fit the 25 x 80 display");

    ScreenModel model;
    model.height = window.a;
    model.width = window.b;
    model.window_colour = window.colours.front();
    model.options = window.options;
    // Every cell starts as a blank in the window's colour, so whatever the items leave uncovered
    // shows the window background.
    model.cells.assign(std::size_t(model.height * model.width), Cell{' ', model.window_colour});
    model.bindings.resize(std::size_t(stream->variable_placeholders));
    if (!detail::lay_screen(*stream, *pool, model, &message)) return refuse(message);

    // Filled by position, so the order must match the members of figures. The field count is read
    // only after laying.
    model.figures = {record.size(),
                     expanded,
                     stream_length,
                     std::size_t(stream->string_placeholders),
                     std::size_t(stream->variable_placeholders),
                     model.fields.size()};
    return model;
}

}  // namespace screens
