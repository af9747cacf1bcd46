// Frames, texts, prompts and paints as the reader lays them into the static cells.
#include <gtest/gtest.h>

#include <string>

#include "screens/screen_model.h"
#include "six_records.h"

namespace {

using screens_test::decoded;

// The result is count + 2 characters long: line(full, lower, 41, full) gives 43, the width of the
// catalog_list window.
std::string line(char first, char middle, int count, char last) {
    std::string s(1, first);
    s.append(std::size_t(count), middle);
    s.push_back(last);
    return s;
}
// These values lie above 0x7F and are negative where char is signed, so they are cast to
// std::uint8_t before they are compared with a cell.
const char full = '\xDB', upper = '\xDF', lower = '\xDC';

// The characters and attribute found at a row from a column on.
struct TextAt {
    std::string_view record;
    // Both count from 1, like the arguments of the model's at().
    int row, column;
    std::string text;
    std::uint8_t attr;
};

TEST(StaticCells, FrameRowsTextsAndPromptsStandAtTheirCells) {
    const TextAt table[] = {
        {"catalog_list", 1, 1, std::string(43, full), 0x71},
        {"catalog_list", 25, 1, line(full, lower, 41, full), 0x71},
        {"record_form", 1, 1, std::string(40, full), 0x71},
        {"record_form", 15, 1, line(full, lower, 38, full), 0x71},
        {"record_form", 5, 6, "Style file:", 0x71},
        {"record_form", 8, 6, "Description:", 0x71},
        {"message_box", 1, 1, line(full, upper, 51, full), 0x74},
        {"message_box", 9, 1, line(full, lower, 51, full), 0x74},
        {"element_list", 1, 1, line(full, upper, 65, full), 0x71},
        {"element_list", 18, 5, line('\xDA', '\xC4', 49, '\xBF'), 0x70},
        {"element_list", 21, 5, line('\xC0', '\xC4', 49, '\xD9'), 0x70},
        {"element_list", 22, 1, line(full, lower, 65, full), 0x71},
        {"element_list", 2, 6, "Current: ", 0x71},
        {"element_list", 19, 7, "Color:", 0x71},
        {"element_list", 20, 7, "Mono:", 0x71},
        {"colour_grid", 1, 1, std::string(80, full), 0x71},
        {"colour_grid", 2, 22, "Normal" + std::string(24, ' ') + "Enhanced", 0x70},
        {"colour_grid", 20, 34, "Color Selected", 0x70},
        {"colour_grid", 25, 1, line(full, lower, 78, full), 0x71},
    };
    for (const TextAt& e : table) {
        SCOPED_TRACE(std::string(e.record) + " row " + std::to_string(e.row));
        const auto m = decoded(e.record);
        // The text must end inside the window before its cells are read. The heading on row 2 of
        // the grid has 6 + 24 + 8 = 38 characters from column 22, so it ends at column 59 of 80.
        ASSERT_LE(e.column + int(e.text.size()) - 1, m.width);
        for (std::size_t i = 0; i < e.text.size(); ++i)
            EXPECT_EQ(m.at(e.row, e.column + int(i)), (screens::Cell{std::uint8_t(e.text[i]), e.attr}))
                << "column " << e.column + int(i);
    }
}

// A side piece laid by a repeat group on every row from first to last.
struct SideAt {
    std::string_view record;
    // Both rows are included, so 2 to 24 means 23 cells of one column.
    int first_row, last_row, column;
    char ch;
    std::uint8_t attr;
};

// The first and last rows belong to the frame's top and bottom lines, so the ranges begin on row 2
// and stop one row above the bottom.
TEST(StaticCells, RepeatGroupsLayTheSidePiecesOnEveryRowBetween) {
    const SideAt table[] = {
        {"catalog_list", 2, 24, 1, full, 0x71},    {"catalog_list", 2, 24, 43, full, 0x71},
        {"record_form", 2, 14, 1, full, 0x71},     {"record_form", 2, 14, 40, full, 0x71},
        {"default_warning", 2, 5, 1, full, 0x2F},  {"default_warning", 2, 5, 39, full, 0x2F},
        {"message_box", 2, 8, 1, full, 0x74},      {"message_box", 2, 8, 53, full, 0x74},
        {"element_list", 2, 21, 1, full, 0x71},    {"element_list", 2, 21, 67, full, 0x71},
        {"element_list", 19, 20, 5, '\xB3', 0x70}, {"element_list", 19, 20, 55, '\xB3', 0x70},
        {"colour_grid", 2, 24, 1, full, 0x71},     {"colour_grid", 2, 24, 80, full, 0x71},
    };
    for (const SideAt& e : table) {
        SCOPED_TRACE(std::string(e.record) + " column " + std::to_string(e.column));
        const auto m = decoded(e.record);
        for (int r = e.first_row; r <= e.last_row; ++r)
            EXPECT_EQ(m.at(r, e.column), (screens::Cell{std::uint8_t(e.ch), e.attr})) << "row " << r;
    }
}

// The reader reports fields separately and leaves their places blank in the static cells. A test
// that wants to know what a button shows has to add its text itself.
TEST(StaticCells, FieldsAreNotLaidAndTheirCellsKeepTheWindowColour) {
    const auto catalog = decoded("catalog_list");
    // The list's rows 4-18, columns 4-40 and two blank columns each side of it.
    for (int r = 4; r <= 18; ++r)
        for (int c = 2; c <= 42; ++c) EXPECT_EQ(catalog.at(r, c), (screens::Cell{' ', 0x70})) << r << "," << c;
    // Only a field's first row is looked at. That covers the buttons, which are one row high, and
    // the loop above has covered the rest of the list.
    for (const screens::Field& f : catalog.fields)
        for (int c = f.column; c < f.column + f.width; ++c) EXPECT_EQ(catalog.at(f.row, c), (screens::Cell{' ', 0x70}));
    const auto form = decoded("record_form");
    for (const screens::Field& f : form.fields)
        for (int c = f.column; c < f.column + f.width; ++c) EXPECT_EQ(form.at(f.row, c), (screens::Cell{' ', 0x70}));
}

TEST(StaticCells, ElementListPaintsColourTheirRectanglesOnly) {
    struct Rect {
        int row, column, height, width;
    };
    // Each rectangle is row, column, height and width: {5, 47, 3, 4} covers rows 5 to 7 and
    // columns 47 to 50.
    const Rect paints[] = {
        {2, 2, 1, 4},   {2, 15, 1, 1},  {2, 28, 1, 38}, {3, 2, 16, 3},  {3, 47, 1, 20}, {4, 47, 1, 5},  {4, 61, 1, 6},
        {5, 47, 3, 4},  {5, 64, 1, 3},  {6, 63, 1, 3},  {7, 64, 1, 3},  {8, 47, 10, 3}, {10, 50, 8, 1}, {10, 62, 2, 5},
        {14, 51, 4, 1}, {14, 61, 5, 6}, {16, 52, 2, 1}, {16, 60, 3, 1}, {17, 53, 1, 7}, {18, 57, 1, 3}, {19, 2, 3, 1},
        {19, 6, 2, 1},  {20, 56, 2, 1}, {20, 62, 1, 5}, {21, 57, 1, 9},
    };
    const auto m = decoded("element_list");
    // One flag per cell, row after row, with positions counted from 1. In this window of 67
    // columns, row 2 column 2 is flag 1 * 67 + 1 = 68.
    std::vector<bool> painted(m.cells.size(), false);
    for (const Rect& p : paints)
        for (int r = p.row; r < p.row + p.height; ++r)
            for (int c = p.column; c < p.column + p.width; ++c) painted[std::size_t((r - 1) * m.width + c - 1)] = true;
    // Inside rows 2-17 and columns 2-66 nothing but paints and the prompt carries a colour.
    for (int r = 2; r <= 17; ++r)
        for (int c = 2; c <= 66; ++c) {
            const screens::Cell cell = m.at(r, c);
            // "Current: " has nine characters from column 6, so it ends at column 14. These cells
            // hold text and are checked by the first test.
            const bool prompt = r == 2 && c >= 6 && c <= 14;
            if (prompt) continue;
            EXPECT_EQ(cell.ch, ' ') << r << "," << c;
            // Both directions are tested: a painted cell must have the paint's colour and any
            // other must still have the window's, so a paint that is too large fails as well as
            // one that is missing.
            EXPECT_EQ(cell.attr, painted[std::size_t((r - 1) * m.width + c - 1)] ? 0x71 : 0x70) << r << "," << c;
        }
    // A paint leaves the characters of what was laid before; the box on rows 18-21
    // stays in the window colour where no paint covers it.
    EXPECT_EQ(m.at(18, 5), (screens::Cell{0xDA, 0x70}));
    // The paint {19, 2, 3, 1} is one column wide, so column 2 is coloured and column 3 next to it
    // is not.
    EXPECT_EQ(m.at(19, 2).attr, 0x71);
    EXPECT_EQ(m.at(19, 3).attr, 0x70);
}

TEST(StaticCells, PromptsAreKeptWithTheirColourSlots) {
    const auto m = decoded("element_list");
    // The elements are indexed directly below, so the count has to be right first.
    ASSERT_EQ(m.prompts.size(), 3u);
    EXPECT_EQ(m.prompts[0].text, "Current: ");
    // A prompt without a hot key has -1, since 0 would mean its first character.
    EXPECT_EQ(m.prompts[0].hotkey_index, -1);
    // All five slots are kept, though the static cells show only the first, 0x71.
    EXPECT_EQ(m.prompts[0].colours, (std::vector<std::uint8_t>{0x71, 0x74, 0x78, 0x7F, 0x7F}));
    EXPECT_EQ(m.prompts[1].row, 19);
    EXPECT_EQ(m.prompts[1].column, 7);
}

}  // namespace
