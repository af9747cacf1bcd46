// The colour picker on the headless display: where the frame stands, what the name
// field shows, how the keys and the mouse walk the grid, and what comes back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "kromat01/colour_grid_screen.h"
#include "screens/screen_model.h"
#include "style_scenario.h"

namespace {

using namespace style_test;

// The grid's cells are fields 1 to 256 and the name field is 257, so the two buttons come next.
constexpr int ok_field = 258, cancel_field = 259;

int picker_argument = 0;
// Attributes lie between 0 and 255, so -1 can only mean that the picker has not returned.
int picker_result = -1;

Outcome run_picker(int attribute, Script script) {
    picker_argument = attribute;
    // Without this reset the result of an earlier run could satisfy the next test.
    picker_result = -1;
    // The lambda captures nothing, so the argument and the result pass through the two variables
    // at namespace scope.
    return run_program(std::move(script), [] { picker_result = CREATE_SCHEME(std::int16_t(picker_argument)); });
}

const screens::ScreenModel& grid_model() {
    // The record is decoded once, on first use, and shared by the tests, which only read it. If it
    // does not decode, the failure is reported and an empty model is kept.
    static const screens::ScreenModel model = [] {
        screens::DecodeError error;
        auto m = screens::decode_screen(kromat01::colour_grid_screen, &error);
        EXPECT_TRUE(m.has_value()) << error.message;
        return m.value_or(screens::ScreenModel{});
    }();
    return model;
}

// at() throws when the number is out of range, so an empty model cannot lead to a read past the
// vector.
const screens::Field& field(int number) { return grid_model().fields.at(std::size_t(number - 1)); }

// What a frame around the item at (row, column), width columns wide, puts on the display.
std::map<std::pair<int, int>, std::uint8_t> frame_cells(int row, int column, int width) {
    // The frame lies just outside an item one row high and leaves the item's own cells out. Around
    // the OK button, 4 columns wide, it has 4 corners, 2 sides and 2 * 4 horizontal pieces, 14
    // cells in all.
    std::map<std::pair<int, int>, std::uint8_t> cells;
    cells[{row - 1, column - 1}] = box_top_left;
    cells[{row - 1, column + width}] = box_top_right;
    cells[{row + 1, column - 1}] = box_bottom_left;
    cells[{row + 1, column + width}] = box_bottom_right;
    for (int c = column; c < column + width; ++c) cells[{row - 1, c}] = cells[{row + 1, c}] = box_horizontal;
    cells[{row, column - 1}] = cells[{row, column + width}] = box_vertical;
    return cells;
}

// The display must show the grid exactly as the screen lays it (cells, gaps, captions,
// buttons), except for one frame around the given field and the name field's text.
void expect_only_frame_around(const Snapshot& s, int framed_field) {
    const screens::ScreenModel& m = grid_model();
    // Checked before field() is used. In a helper like this a failed ASSERT leaves only the
    // helper, and the calling test goes on.
    ASSERT_EQ(m.fields.size(), 259u);
    const screens::Field& f = field(framed_field);
    const auto frame = frame_cells(f.row, f.column, f.width);

    // Filled in two steps: first the static cells, which have blanks where fields stand, then the
    // buttons' texts over them.
    std::map<std::pair<int, int>, std::pair<std::uint8_t, int>> laid;  // char, attribute (-1: any)
    for (int r = 1; r <= m.height; ++r)
        for (int c = 1; c <= m.width; ++c) laid[{r, c}] = {m.at(r, c).ch, m.at(r, c).attr};
    for (const screens::Field& b : m.fields) {
        if (b.kind != screens::FieldKind::button) continue;
        // The "&" marks the hot key and takes no column, so it must go before the characters are
        // given their places.
        std::string shown;
        for (char ch : b.text)
            if (ch != '&') shown += ch;
        for (int i = 0; i < int(shown.size()); ++i)
            laid[{b.row, b.column + i}] = {std::uint8_t(shown[std::size_t(i)]), b.number <= 256 ? b.colours.at(0) : -1};
    }

    std::ostringstream wrong;
    // Every mismatch is counted, but only the first eight are described, to keep the message
    // readable.
    int mismatches = 0;
    for (const auto& [at, expected] : laid) {
        const auto [r, c] = at;
        if (r == 21 && c >= 24 && c <= 57) continue;  // the name field, checked by its own tests
        const std::uint8_t ch = s.character(r, c);
        const auto in_frame = frame.find(at);
        // Inside the frame only the character is compared, not its attribute.
        if (in_frame != frame.end()) {
            if (ch != in_frame->second && ++mismatches <= 8)
                wrong << " frame piece missing at " << r << "," << c << ";";
            continue;
        }
        // A negative value accepts any attribute. It is set for OK and Cancel; a cell of the grid
        // must show its own first colour.
        const bool attr_ok = expected.second < 0 || s.attribute(r, c) == expected.second;
        if ((ch != expected.first || !attr_ok) && ++mismatches <= 8)
            wrong << " " << r << "," << c << " shows 0x" << std::hex << int(ch) << "/0x" << int(s.attribute(r, c))
                  << " laid 0x" << int(expected.first) << "/0x" << expected.second << std::dec << ";";
    }
    EXPECT_EQ(mismatches, 0) << "frame around field " << framed_field << ":" << wrong.str() << "\n" << s.dump();
}

// The name field names the attribute, centred in its 34 columns, painted in the attribute.
void expect_name(const Snapshot& s, std::uint8_t attribute, const std::string& name) {
    EXPECT_EQ(s.text(21, 24, 34), centred(name, 34)) << s.dump();
    for (int c = 24; c <= 57; ++c) ASSERT_EQ(s.attribute(21, c), attribute) << "name field column " << c;
    // The field covers columns 24 to 57, so 23 and 58 are its neighbours and must keep the
    // window's colour.
    EXPECT_EQ(s.attribute(21, 23), 0x70) << "the paint stays inside the field";
    EXPECT_EQ(s.attribute(21, 58), 0x70) << "the paint stays inside the field";
}

struct Opening {
    std::uint8_t attribute;
    int field, row, column;
    const char* name;
};

void PrintTo(const Opening& o, std::ostream* os) { *os << "attribute " << int(o.attribute) << " (" << o.name << ")"; }

class PickerOpening : public ::testing::TestWithParam<Opening> {};

TEST_P(PickerOpening, FramesTheCellOfTheGivenAttributeAndNamesIt) {
    const Opening o = GetParam();
    // The table's own figures are compared with the record first, so a slip in the table is not
    // taken for a fault of the picker.
    ASSERT_EQ(field(o.field).row, o.row);
    ASSERT_EQ(field(o.field).column, o.column);
    Script s;
    s.check([&](const Snapshot& d) {
         expect_only_frame_around(d, o.field);
         expect_name(d, o.attribute, o.name);
         EXPECT_EQ(d.character(o.row, o.column), 0xFE);
     }).keys("Esc");
    const Outcome out = run_picker(o.attribute, s);
    expect_clean_end(out);
    EXPECT_EQ(picker_result, o.attribute);
}

INSTANTIATE_TEST_SUITE_P(Attributes, PickerOpening,
                         ::testing::Values(Opening{0x00, 1, 4, 10, "Black on Black"},
                                           Opening{0x8F, 32, 4, 72, "Light White on Grey"},
                                           Opening{0x70, 225, 18, 10, "Black on White"},
                                           Opening{0xF0, 241, 18, 42, "Black on Light White"},
                                           Opening{0x1B, 44, 6, 32, "Light Cyan on Blue"}),
                         [](const ::testing::TestParamInfo<Opening>& p) {
                             char name[16];
                             // A test name may hold only letters, digits and underscores, so the
                             // attribute is written as "x1B", not as its colour names.
                             std::snprintf(name, sizeof name, "x%02X", p.param.attribute);
                             return std::string(name);
                         });

TEST(Picker, ArrowKeysWalkTheGridCellByCellAcrossTheHalvesAndRows) {
    struct Move {
        const char* key;
        int field;
        std::uint8_t attribute;
        const char* name;
    };
    // Each move starts where the one before it ended, so the order matters. Left and Right change
    // the field by 1 and Up and Down by 32: Down from 16 reaches 48, and Right from there enters
    // the other half at 49.
    const Move moves[] = {
        {"Right", 17, 0x80, "Black on Grey"},  // across the gap between the halves
        {"Right", 18, 0x81, "Blue on Grey"},        {"Left", 17, 0x80, "Black on Grey"},
        {"Left", 16, 0x0F, "Light White on Black"},  // back into the normal half
        {"Down", 48, 0x1F, "Light White on Blue"},  {"Right", 49, 0x90, "Black on Light Blue"},
        {"Down", 81, 0xA0, "Black on Light Green"}, {"Up", 49, 0x90, "Black on Light Blue"},
        {"Up", 17, 0x80, "Black on Grey"},
    };
    Script s;
    s.check([](const Snapshot& d) { expect_only_frame_around(d, 16); });
    for (const Move& m : moves) {
        // The move is captured by value because the checks run after this loop has ended, when the
        // script is played.
        s.keys(m.key).check([m](const Snapshot& d) {
            SCOPED_TRACE(std::string(m.key) + " to field " + std::to_string(m.field));
            expect_only_frame_around(d, m.field);
            expect_name(d, m.attribute, m.name);
        });
    }
    s.keys("Enter");
    const Outcome out = run_picker(0x0F, s);
    expect_clean_end(out);
    EXPECT_EQ(picker_result, 0x80) << "Enter returns the focused cell";
}

TEST(Picker, TabReachesOkAndCancelAndTheirFrameSparesTheCaptions) {
    Script s;
    // 0xFE is field 255, so one step to the right gives the last cell, 256, with attribute 0xFF.
    s.keys("Right").check([](const Snapshot& d) { expect_only_frame_around(d, 256); });
    s.keys("Tab").check([](const Snapshot& d) {
        expect_only_frame_around(d, ok_field);
        EXPECT_EQ(d.text(23, 28, 4), " OK ");
        expect_name(d, 0xFF, "Light White on Light White");  // focus on OK keeps the last cell's colour
    });
    s.keys("Tab").check([](const Snapshot& d) {
        expect_only_frame_around(d, cancel_field);
        EXPECT_EQ(d.text(23, 45, 8), " Cancel ");
    });
    s.keys("Shift+Tab").check([](const Snapshot& d) { expect_only_frame_around(d, ok_field); });
    s.keys("Shift+Tab").check([](const Snapshot& d) { expect_only_frame_around(d, 256); });
    s.keys("Esc");
    const Outcome out = run_picker(0xFE, s);
    expect_clean_end(out);
    // The last cell visited was 0xFF, yet Esc returns the attribute the picker was opened with.
    EXPECT_EQ(picker_result, 0xFE);
}

struct Ending {
    const char* name;
    const char* how;
    int attribute;      // given
    // Played in the order moves, click, end keys. An empty string or a false flag leaves that step
    // out, so a case can end by the mouse alone.
    const char* moves;  // keys before the end
    bool click_ok, click_cancel;
    const char* end_keys;
    int expected;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.how; }

class PickerEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(PickerEnding, ReturnsTheRightAttribute) {
    const Ending e = GetParam();
    Script s;
    if (*e.moves) s.keys(e.moves);
    // OK covers columns 28 to 31 of row 23 and Cancel columns 45 to 52, so both clicks land inside
    // their buttons.
    if (e.click_ok) s.click(23, 29);
    if (e.click_cancel) s.click(23, 47);
    if (*e.end_keys) s.keys(e.end_keys);
    const Outcome out = run_picker(e.attribute, s);
    expect_clean_end(out);
    EXPECT_EQ(picker_result, e.expected) << e.how;
}

// The expected values follow from the moves. From 0x00, Right gives 0x01 and Down adds 0x10, so
// Enter returns 0x11. The endings by Esc or Cancel return the given attribute whatever was
// visited.
INSTANTIATE_TEST_SUITE_P(
    Endings, PickerEnding,
    ::testing::Values(
        Ending{"EscAfterVisiting", "Esc after visiting other cells", 0x1B, "Right Right Down Left", false, false, "Esc",
               0x1B},
        Ending{"CancelClicked", "Cancel button clicked after visiting", 0x1B, "Down Down", false, true, "", 0x1B},
        Ending{"CancelByKeyboard", "Cancel button by keyboard", 0xFE, "Right Tab Tab", false, false, "Enter", 0xFE},
        Ending{"EnterOnACell", "Enter on a cell", 0x00, "Right Down", false, false, "Enter", 0x11},
        Ending{"OkClicked", "OK clicked after a cell", 0x00, "Right", true, false, "", 0x01},
        Ending{"OkByKeyboard", "OK by keyboard after the last cell", 0xFE, "Right Tab", false, false, "Enter", 0xFF}),
    [](const ::testing::TestParamInfo<Ending>& p) { return std::string(p.param.name); });

TEST(Picker, ClickMovesFrameAndNameAndDoubleClickReturnsThatCell) {
    Script s;
    // Row 6 is the second line of the grid and column 12 its second cell, so this is field 32 + 1
    // + 1 = 34, attribute 0x11.
    s.click(6, 12).check([](const Snapshot& d) {
        expect_only_frame_around(d, 34);
        expect_name(d, 0x11, "Blue on Blue");
    });
    // The frame around the second cell has its left side on row 4, column 11.
    s.click(4, 12).check([](const Snapshot& d) {
        expect_only_frame_around(d, 2);
        expect_name(d, 0x01, "Blue on Black");
    });
    // Row 8, column 14 is the third cell of the third line, attribute 0x22. No key follows, so the
    // double click itself has to end the picker.
    s.double_click(8, 14);
    const Outcome out = run_picker(0x70, s);
    expect_clean_end(out);
    EXPECT_EQ(picker_result, 0x22);
}

TEST(Picker, ClosingRestoresTheDisplayBelow) {
    // The picker's window covers the whole display; closing it restores what was below.
    Script s;
    s.keys("Right Enter");
    const Outcome out = run_picker(0x00, s);
    expect_clean_end(out);
    EXPECT_EQ(picker_result, 0x01);
    // The last snapshot is taken as the display after the picker has closed. Nothing was shown
    // before it opened, so all 25 rows must be blank.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(out.last.text(r, 1, 80), std::string(80, ' ')) << out.last.dump();
}

}  // namespace
