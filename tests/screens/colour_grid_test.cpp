// The colour grid's 256 cells and 225 gap cells, checked by rule.
#include <gtest/gtest.h>

#include <set>

#include "screens/screen_model.h"
#include "six_records.h"

namespace {

class ColourGrid : public ::testing::Test {
protected:
    void SetUp() override {
        screens::DecodeError error;
        auto m = screens::decode_screen(kromat01::colour_grid_screen, &error);
        ASSERT_TRUE(m) << error.message;
        model = std::move(*m);
    }
    screens::ScreenModel model;
};

TEST_F(ColourGrid, EveryAttributeHasExactlyOneCellAtItsGridPosition) {
    std::set<int> positions;
    for (int a = 0; a < 256; ++a) {
        const int b = a / 16, f = a % 16;
        const int p = 32 * (b % 8) + 16 * (b / 8) + f + 1;  // the inverse mapping of grid positions
        ASSERT_TRUE(positions.insert(p).second) << a;
        const screens::Field& cell = model.fields[std::size_t(p - 1)];
        SCOPED_TRACE("attribute " + std::to_string(a) + ", field " + std::to_string(p));
        EXPECT_EQ(cell.number, p);
        EXPECT_EQ(cell.kind, screens::FieldKind::button);
        EXPECT_EQ(cell.row, 4 + 2 * (b % 8));
        EXPECT_EQ(cell.column, 10 + 2 * (16 * (b / 8) + f));
        EXPECT_EQ(cell.colours, (std::vector<std::uint8_t>{std::uint8_t(a), std::uint8_t(a), 0x18, std::uint8_t(a),
                                                           std::uint8_t(a)}));
        EXPECT_EQ(cell.text, "\xFE");
        EXPECT_EQ(cell.width, 1);
        EXPECT_EQ(cell.flags, 0);
        EXPECT_FALSE(cell.key_code);
        EXPECT_TRUE(cell.options.empty());
        EXPECT_EQ(cell.hotkey_index, -1);
    }
}

TEST_F(ColourGrid, ExamplesOfTheCellTable) {
    struct Example {
        int field, row, column;
        std::uint8_t attr;
    };
    const Example examples[] = {
        {1, 4, 10, 0x00},  {16, 4, 40, 0x0F},   {17, 4, 42, 0x80},   {27, 4, 62, 0x8A},
        {33, 6, 10, 0x10}, {200, 16, 24, 0x67}, {256, 18, 72, 0xFF},
    };
    for (const Example& e : examples) {
        const screens::Field& f = model.fields[std::size_t(e.field - 1)];
        EXPECT_EQ(f.row, e.row) << e.field;
        EXPECT_EQ(f.column, e.column) << e.field;
        EXPECT_EQ(f.colours.at(0), e.attr) << e.field;
    }
}

// Gap cells: the odd columns between two cells of one half. Rows 4..16 carry Light White
// on the half's background; row 18's left half is the window's own White; two cells
// differ from the rule.
TEST_F(ColourGrid, GapCellsJoinEachHalfRowIntoOneBand) {
    int painted = 0;
    for (int g = 0; g < 8; ++g) {
        const int row = 4 + 2 * g;
        for (int column = 11; column <= 71; column += 2) {
            if (column == 41) continue;  // between the halves
            const bool right = column > 41;
            int expected = g == 7 ? (right ? 0xF0 : 0x70) : (right ? 0x80 : 0x00) + 16 * g + 0x0F;
            if (row == 4 && column == 11) expected = 0x00;
            if (row == 18 && column == 63) expected = 0xFE;
            if (expected != 0x70) ++painted;
            EXPECT_EQ(model.at(row, column), (screens::Cell{' ', std::uint8_t(expected)})) << row << "," << column;
        }
    }
    EXPECT_EQ(painted, 225);
}

TEST_F(ColourGrid, CellsColumnsAroundAndRowsBetweenKeepTheWindowColour) {
    const screens::Cell blank{' ', 0x70};
    for (int row = 3; row <= 19; ++row)
        for (int column = 9; column <= 73; ++column) {
            const bool grid_row = row % 2 == 0;
            const bool gap = grid_row && column % 2 == 1 && column != 9 && column != 41 && column != 73;
            if (gap) continue;
            // Cells are buttons: the engine draws them, the static cells stay blank.
            EXPECT_EQ(model.at(row, column), blank) << row << "," << column;
        }
}

}  // namespace
