// Each screen's window, field table and binding order against the decoded model.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "screens/screen_model.h"
#include "six_records.h"

namespace {

using screens::BindingKind;
using screens::FieldKind;
using Bytes = std::vector<std::uint8_t>;
using screens_test::decoded;

// Colour lists are compared as whole vectors, so the number and order of the bytes count as well
// as their values. Button rows in the table below share these five.
const Bytes button_colours{0x17, 0x47, 0x18, 0x1F, 0x4F};
const Bytes list_colours{0x30, 0x0F, 0x78};
const Bytes entry_colours{0x7E, 0x07, 0x78};
const Bytes a1{0xA1};

// The options are compared as one vector, so a record with the same options in another order does
// not match.
struct WindowRow {
    std::string_view record;
    int height, width;
    std::uint8_t colour;
    Bytes options;
};

// A record that does not decode has already failed inside decoded(), which then returns an empty
// model. These checks read plain members and index nothing, so the loop can go on to the next
// window.
TEST(ScreenWindows, SizeColourAndOptions) {
    const WindowRow table[] = {
        {"catalog_list", 25, 43, 0x70, {0xA9}},         {"record_form", 15, 40, 0x70, {0xA0, 0xA1, 0x98, 0xA9}},
        {"default_warning", 6, 39, 0x2F, {0xA0, 0xA9}}, {"message_box", 9, 53, 0x70, {0xA0, 0xA1, 0xA9}},
        {"element_list", 22, 67, 0x70, {0xA0, 0xA9}},   {"colour_grid", 25, 80, 0x70, {0xA0, 0xA9}},
    };
    for (const WindowRow& w : table) {
        SCOPED_TRACE(std::string(w.record));
        const auto m = decoded(w.record);
        EXPECT_EQ(m.height, w.height);
        EXPECT_EQ(m.width, w.width);
        EXPECT_EQ(m.window_colour, w.colour);
        EXPECT_EQ(m.options, w.options);
        // The static cells cover the whole window, one per row and column. The catalog_list window
        // is 25 by 43, so it must have 1075 cells.
        EXPECT_EQ(m.cells.size(), std::size_t(w.height * w.width));
    }
}

// One row per field. text: a button's stored text or a data field's picture;
// hotkey: the letter drawn in the hot-key slots, 0 for none.
struct FieldRow {
    std::string_view record;
    // Numbers count from 1 within a record, in the order the reader lists the fields, so field n
    // is element n - 1 of the model's vector.
    int number;
    FieldKind kind;
    int row, column, height, width;
    std::uint16_t flags;
    // Empty means the field has no key code. The comparison is between optionals, so an absent
    // code does not equal a code of 0.
    std::optional<std::uint16_t> key;
    Bytes colours;
    Bytes options;
    std::string_view text;
    char hotkey;
    // A field has either a variable or a list start, so one column serves both, and a button row
    // leaves it at 0. The switch on the kind decides what it is compared with.
    int variable_size;  // data field; text start for a list
};

TEST(ScreenFields, EveryFieldMatchesItsScreenTable) {
    const std::optional<std::uint16_t> none;
    // The colour_grid rows start at 257 because its 256 cells are fields too and take the numbers
    // before them.
    const FieldRow table[] = {
        // catalog list screen
        {"catalog_list", 1, FieldKind::list, 4, 4, 15, 37, 0x0002, none, list_colours, {}, "", 0, 0},
        {"catalog_list", 2, FieldKind::button, 20, 8, 1, 9, 0x0000, 271, button_colours, a1, " &Insert |", 'I', 0},
        {"catalog_list", 3, FieldKind::button, 20, 19, 1, 9, 0x0000, 257, button_colours, a1, " &Change |", 'C', 0},
        {"catalog_list", 4, FieldKind::button, 20, 30, 1, 9, 0x0000, 272, button_colours, a1, " &Delete |", 'D', 0},
        {"catalog_list", 5, FieldKind::button, 23, 12, 1, 8, 0x0000, 1107, button_colours, a1, " &Select ", 'S', 0},
        {"catalog_list", 6, FieldKind::button, 23, 24, 1, 9, 0x0000, 256, button_colours, a1, " C&ancel |", 'a', 0},
        // style record form
        {"record_form", 1, FieldKind::data, 6, 6, 1, 8, 0x0049, none, entry_colours, {}, "s8", 0, 8},
        {"record_form", 2, FieldKind::data, 9, 6, 1, 25, 0x0040, none, entry_colours, {}, "s25", 0, 25},
        {"record_form", 3, FieldKind::data, 2, 6, 1, 30, 0x0200, none, entry_colours, {}, "s30", 0, 30},
        {"record_form", 4, FieldKind::button, 13, 4, 1, 7, 0x0001, 257, button_colours, a1, "  &Ok  |", 'O', 0},
        {"record_form", 5, FieldKind::button, 13, 24, 1, 10, 0x0000, 256, button_colours, a1, "  &Cancel  ", 'C', 0},
        // DEFAULT warning
        {"default_warning", 1, FieldKind::button, 4, 18, 1, 4, 0x0000, 257, button_colours, a1, " &OK ", 'O', 0},
        // message box
        {"message_box", 1, FieldKind::data, 3, 5, 1, 45, 0x0280, none, {0x70, 0x70, 0x70}, {}, "S45", 0, 45},
        {"message_box", 2, FieldKind::data, 4, 5, 1, 45, 0x0280, none, {0x70, 0x70, 0x70}, {}, "S45", 0, 45},
        {"message_box", 3, FieldKind::data, 5, 5, 1, 45, 0x0280, none, {0x70, 0x70, 0x70}, {}, "s45", 0, 45},
        {"message_box", 4, FieldKind::button, 7, 24, 1, 7, 0x0000, none, button_colours, a1, "  &Ok  |", 'O', 0},
        // style element list screen
        {"element_list", 1, FieldKind::data, 2, 16, 1, 12, 0x0208, none, {0x7E, 0x71, 0x78}, {}, "s12", 0, 20},
        {"element_list", 2, FieldKind::list, 3, 5, 15, 42, 0x1002, none, list_colours, {0xB8}, "", 0, 3},
        {"element_list", 3, FieldKind::button, 5, 52, 1, 7, 0x0000, none, button_colours, a1, " &Color ", 'C', 0},
        {"element_list", 4, FieldKind::button, 8, 50, 1, 12, 0x0000, none, button_colours, a1, " &Monochrome ", 'M', 0},
        {"element_list", 5, FieldKind::button, 12, 52, 1, 8, 0x0000, 256, button_colours, a1, " C&ancel ", 'a', 0},
        {"element_list", 6, FieldKind::button, 15, 53, 1, 6, 0x0000, none, button_colours, a1, " Sa&ve ", 'v', 0},
        {"element_list", 7, FieldKind::data, 19, 14, 1, 40, 0x0200, none, entry_colours, {}, "s40", 0, 40},
        {"element_list", 8, FieldKind::data, 20, 14, 1, 40, 0x0200, none, entry_colours, {}, "s40", 0, 40},
        // colour grid, after its 256 cells
        {"colour_grid", 257, FieldKind::data, 21, 24, 1, 34, 0x0200, none, {}, {}, "s34", 0, 40},
        {"colour_grid", 258, FieldKind::button, 23, 28, 1, 4, 0x0000, 257, button_colours, a1, " &OK ", 'O', 0},
        {"colour_grid", 259, FieldKind::button, 23, 45, 1, 8, 0x0000, 256, button_colours, a1, " &Cancel ", 'C', 0},
    };
    for (const FieldRow& e : table) {
        SCOPED_TRACE(std::string(e.record) + " field " + std::to_string(e.number));
        const auto m = decoded(e.record);
        // This has to hold before the element is fetched, since the index comes from the table.
        // Row 259 of colour_grid needs at least 259 fields. A failure ends the whole test, so
        // later rows are not tried.
        ASSERT_GE(int(m.fields.size()), e.number);
        const screens::Field& f = m.fields[std::size_t(e.number - 1)];
        EXPECT_EQ(f.number, e.number);
        EXPECT_EQ(f.kind, e.kind);
        EXPECT_EQ(f.row, e.row);
        EXPECT_EQ(f.column, e.column);
        EXPECT_EQ(f.height, e.height);
        EXPECT_EQ(f.width, e.width);
        EXPECT_EQ(f.flags, e.flags);
        EXPECT_EQ(f.key_code, e.key);
        EXPECT_EQ(f.colours, e.colours);
        EXPECT_EQ(f.options, e.options);
        // The branch follows the expected kind, not the decoded one. If the two differ, the check
        // of the kind above has already failed and the checks here only add detail.
        switch (e.kind) {
        case FieldKind::button: {
            EXPECT_EQ(f.text, e.text);
            // An index of -1 would turn into a huge number in the conversion to std::size_t below,
            // so a negative one stops the test here.
            ASSERT_GE(f.hotkey_index, 0);
            // The index counts shown characters: the "&" takes no column.
            const std::size_t amp = e.text.find('&');
            // In " C&ancel |" the "&" is at index 2. Without it the shown text is " Cancel |",
            // whose character 2 is the "a", so the position of the "&" equals the index of the hot
            // key.
            EXPECT_EQ(std::size_t(f.hotkey_index), amp);
            // The stored text still holds the "&", so the letter is one further on: in " C&ancel
            // |" it is character 3.
            EXPECT_EQ(f.text[amp + 1], e.hotkey);
            break;
        }
        case FieldKind::data:
            EXPECT_EQ(f.picture, e.text);
            // The width the reader takes from the picture must equal the field's width on screen:
            // "s12" gives 12 columns.
            EXPECT_EQ(f.picture_width, e.width);
            // The variable may be larger than the picture. Field 1 of element_list shows 12
            // columns of a text of 20.
            EXPECT_EQ(f.variable_size, e.variable_size);
            break;
        case FieldKind::list: EXPECT_EQ(f.text_start, e.variable_size); break;
        }
    }
}

struct BindingRow {
    std::string_view record;
    // The position in this vector is the slot number, so reordering a row changes what the test
    // demands.
    std::vector<screens::BindingSlot> slots;
};

TEST(ScreenBindings, SlotsStandInPlaceholderOrder) {
    // A text slot carries the size of its variable, the same figure as in the field table, and a
    // queue slot has size 0. Buttons take no slot, so element_list goes from field 2 straight to
    // field 7.
    const BindingRow table[] = {
        {"catalog_list", {{BindingKind::queue, 1, 0}}},
        {"record_form", {{BindingKind::text, 1, 8}, {BindingKind::text, 2, 25}, {BindingKind::text, 3, 30}}},
        {"default_warning", {}},
        {"message_box", {{BindingKind::text, 1, 45}, {BindingKind::text, 2, 45}, {BindingKind::text, 3, 45}}},
        {"element_list",
         {{BindingKind::text, 1, 20},
          {BindingKind::queue, 2, 0},
          {BindingKind::text, 7, 40},
          {BindingKind::text, 8, 40}}},
        {"colour_grid", {{BindingKind::text, 257, 40}}},
    };
    for (const BindingRow& e : table) {
        SCOPED_TRACE(std::string(e.record));
        const auto m = decoded(e.record);
        // The loop below indexes both vectors with the same i, so their lengths must agree first.
        ASSERT_EQ(m.bindings.size(), e.slots.size());
        for (std::size_t i = 0; i < e.slots.size(); ++i) {
            EXPECT_EQ(m.bindings[i].kind, e.slots[i].kind) << i;
            EXPECT_EQ(m.bindings[i].field, e.slots[i].field) << i;
            EXPECT_EQ(m.bindings[i].size, e.slots[i].size) << i;
            // The link must also hold in the other direction: the field stores the index of its
            // slot. Field 7 of element_list is in slot 2, so its binding is 2.
            EXPECT_EQ(m.fields[std::size_t(e.slots[i].field - 1)].binding, int(i));
        }
        // Buttons have no binding.
        for (const screens::Field& f : m.fields) {
            // A button's binding is -1 because 0 is a real slot number.
            if (f.kind == FieldKind::button) { EXPECT_EQ(f.binding, -1) << f.number; }
        }
    }
}

}  // namespace
