// Lays a parsed record into its model: static cells from texts, prompts, paints and
// repeat groups, and the fields with their positions, extents and binding slots.
#include <string>

#include "item_stream.h"
#include "screens/screen_model.h"

namespace screens::detail {
namespace {

// Far more than a full window of one-character items.
constexpr std::size_t max_laid_items = 100000;

// A prompt or button text as shown: the first "&" followed by a character marks that
// character as the hot-key letter and takes no column.
struct ShownText {
    std::string text;
    // Counts from 0 in text, not in the stored string; -1 when no letter is marked.
    int hotkey_index = -1;
};

// Drops only the first ampersand that has a character after it: "E&xit" gives "Exit" with index 1.
// Later ones are kept, so "&&" shows "&" as its own hot key, and a final one, as in "Save&", is
// shown too.
ShownText shown_text(const std::string& stored) {
    ShownText out;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '&' && out.hotkey_index < 0 && i + 1 < stored.size()) {
            out.hotkey_index = int(out.text.size());
            continue;
        }
        out.text.push_back(stored[i]);
    }
    return out;
}

// "s12" or "S45" (NUL already removed): a letter s and a decimal width of at least 1.
int picture_width(const std::string& picture) {
    // At most three digits pass, so the width stays below 1000 and cannot overflow. 0 stands for a
    // malformed picture and also comes out of "s0", which leaves the caller one value to test.
    if (picture.size() < 2 || picture.size() > 4 || (picture[0] != 's' && picture[0] != 'S')) return 0;
    int width = 0;
    for (std::size_t i = 1; i < picture.size(); ++i) {
        if (picture[i] < '0' || picture[i] > '9') return 0;
        width = width * 10 + (picture[i] - '0');
    }
    return width;
}

// A walk with a cursor: row and column items move it, other items are laid where it stands, and
// laying one does not advance it. The model's size, window colour and binding slots must be set up
// beforehand.
class Layer {
public:
    Layer(const ParsedStream& stream, const std::vector<std::string>& pool, ScreenModel& model, std::string* error)
        : items_(stream.items), pool_(pool), model_(model), error_(error) {}

    // Lays the items from first up to but not including last, calling itself for each round of a
    // repeat group. row_offset is added only when a row item is met, so anything ahead of the
    // first row item in a group stays on the row the cursor already had. A failure leaves in the
    // model what was laid before it.
    bool lay(std::size_t first, std::size_t last, int row_offset) {
        for (std::size_t i = first; i < last; ++i) {
            const ParsedItem& item = items_[i];
            switch (item.kind) {
            case ItemKind::window:
            case ItemKind::end: break;
            case ItemKind::row: row_ = item.a + row_offset; break;
            case ItemKind::column: column_ = item.a; break;
            case ItemKind::repeat:
                for (int r = 0; r < item.a; ++r) {
                    // Nested counts multiply; a record that would lay more than any
                    // window can hold is refused rather than walked for ever.
                    laid_ += item.group_end - i;
                    // The count includes the group's end item, so a round of an empty body still
                    // costs 1 and one around a single text costs 2.
                    if (laid_ > max_laid_items)
                        return fail(item, "groups lay more than " + std::to_string(max_laid_items) + " items");
                    // Offsets of nested groups add up; columns do not shift. With a count of 3 and
                    // a step of 2, a row item of 5 gives rows 5, 7 and 9.
                    if (!lay(i + 1, item.group_end, row_offset + r * item.b)) return false;
                }
                // The loop's own increment then steps past the end item, also when the count was
                // 0.
                i = item.group_end;
                break;
            case ItemKind::text:
                if (!text(item)) return false;
                break;
            case ItemKind::paint:
                if (!paint(item)) return false;
                break;
            case ItemKind::prompt:
                if (!prompt(item)) return false;
                break;
            case ItemKind::data_field:
            case ItemKind::list:
            case ItemKind::button:
                if (!field(item)) return false;
                break;
            }
        }
        return true;
    }

private:
    std::uint8_t colour_or_window(const ParsedItem& item, std::size_t slot) const {
        return slot < item.colours.size() ? item.colours[slot] : model_.window_colour;
    }

    // Positions count from 1, so a cursor still at 0 is refused as well. In a window 80 wide, 10
    // characters from column 71 end at 80 and fit; from 72 they do not. Call it before touching
    // cells; on false the error is already written.
    bool inside(const ParsedItem& item, int height, int width) {
        if (row_ < 1 || column_ < 1 || row_ + height - 1 > model_.height || column_ + width - 1 > model_.width)
            return fail(item, "lies outside the window: row " + std::to_string(row_) + ", column " +
                                  std::to_string(column_) + ", " + std::to_string(height) + " x " +
                                  std::to_string(width) + " cells in a window of " + std::to_string(model_.height) +
                                  " x " + std::to_string(model_.width));
        return true;
    }

    bool text(const ParsedItem& item) {
        const std::string& s = pool_[std::size_t(item.string_index)];
        if (!inside(item, 1, int(s.size()))) return false;
        const std::uint8_t attr = colour_or_window(item, 0);
        for (std::size_t k = 0; k < s.size(); ++k) model_.at(row_, column_ + int(k)) = {std::uint8_t(s[k]), attr};
        return true;
    }

    bool paint(const ParsedItem& item) {
        if (!inside(item, item.a, item.b)) return false;
        const std::uint8_t attr = colour_or_window(item, 0);
        // Only the colour changes: characters laid earlier stay, and a text laid later brings its
        // own colour.
        for (int r = 0; r < item.a; ++r)
            for (int c = 0; c < item.b; ++c) model_.at(row_ + r, column_ + c).attr = attr;
        return true;
    }

    bool prompt(const ParsedItem& item) {
        const std::string& s = pool_[std::size_t(item.string_index)];
        const ShownText shown = shown_text(s);
        if (!inside(item, 1, int(shown.text.size()))) return false;
        for (std::size_t k = 0; k < shown.text.size(); ++k) {
            // Without a hot key the index is -1 and matches no column, so slot 0 colours the whole
            // text; a marked letter takes slot 3.
            const bool hot = int(k) == shown.hotkey_index;
            model_.at(row_, column_ + int(k)) = {std::uint8_t(shown.text[k]), colour_or_window(item, hot ? 3 : 0)};
        }
        model_.prompts.push_back({row_, column_, s, item.colours, shown.hotkey_index});
        return true;
    }

    bool field(const ParsedItem& item) {
        Field f;
        // Taken before the field is appended, so field n stands at index n - 1. Each round of a
        // repeat group makes new fields.
        f.number = int(model_.fields.size()) + 1;
        f.row = row_;
        f.column = column_;
        f.flags = item.flags;
        f.colours = item.colours;
        f.options = item.options;
        f.binding = item.variable_index;
        if (item.kind == ItemKind::data_field) {
            f.kind = FieldKind::data;
            const std::string& s = pool_[std::size_t(item.string_index)];
            if (s.empty() || s.back() != '\0') return fail(item, "picture is not ended by a NUL");
            f.picture = s.substr(0, s.size() - 1);
            f.picture_width = picture_width(f.picture);
            if (f.picture_width == 0) return fail(item, "picture \"" + f.picture + "\" is not s or S and a width");
            if (f.picture_width > item.variable_size)
                return fail(item, "picture \"" + f.picture + "\" is wider than its variable of " +
                                      std::to_string(item.variable_size) + " characters");
            f.width = f.picture_width;
            f.variable_size = item.variable_size;
        } else if (item.kind == ItemKind::list) {
            f.kind = FieldKind::list;
            f.height = item.a;
            f.width = item.b;
            f.text_start = item.text_start.value_or(0);
        } else {
            f.kind = FieldKind::button;
            const std::string& s = pool_[std::size_t(item.string_index)];
            const ShownText shown = shown_text(s);
            f.text = s;
            f.hotkey_index = shown.hotkey_index;
            f.width = int(shown.text.size());
            f.key_code = item.key_code;
        }
        // List extents come from the record and a button's text may be empty; inside() alone would
        // let a size of 0 through.
        if (f.width < 1 || f.height < 1) return fail(item, "a field without cells");
        if (!inside(item, f.height, f.width)) return false;
        // A negative index means no variable. Rounds of a repeat group write the same slot, so it
        // ends up naming the last field laid.
        if (f.binding >= 0) {
            BindingSlot& slot = model_.bindings[std::size_t(f.binding)];
            slot.field = f.number;
            slot.kind = f.kind == FieldKind::list ? BindingKind::queue : BindingKind::text;
            slot.size = f.kind == FieldKind::list ? 0 : f.variable_size;
        }
        model_.fields.push_back(std::move(f));
        return true;
    }

    bool fail(const ParsedItem& item, const std::string& what) {
        // Indexed by the item kind's value, so the order must match ItemKind.
        static constexpr const char* names[] = {"window", "row",    "column",     "text", "paint", "repeat",
                                                "end",    "prompt", "data field", "list", "button"};
        if (error_) *error_ = "byte " + std::to_string(item.offset) + ": " + names[int(item.kind)] + " " + what;
        return false;
    }

    const std::vector<ParsedItem>& items_;
    const std::vector<std::string>& pool_;
    ScreenModel& model_;
    std::string* error_;
    int row_ = 0, column_ = 0;  // 0 until a row or column item sets them
    std::size_t laid_ = 0;      // items visited inside repeat groups
};

}  // namespace

bool lay_screen(const ParsedStream& stream, const std::vector<std::string>& pool, ScreenModel& model,
                std::string* error) {
    return Layer(stream, pool, model, error).lay(0, stream.items.size(), 0);
}

}  // namespace screens::detail
