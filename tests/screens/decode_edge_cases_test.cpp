// How the reader lays what the format allows: repeat groups, runs, column-only items,
// hot keys, colours that do not carry over, and pictures narrower than their variables.
#include <gtest/gtest.h>

#include "record_fixtures.h"
#include "six_records.h"

namespace {

using namespace screens_test;
using screens::Cell;

// The group repeats its two items on rows 2 to 24, which gives 23 x 2 = 46 characters, while each
// string is stored in the pool only once.
TEST(DecodeEdgeCases, RepeatGroupOfTwentyThreeLaysFortySixCharactersFromTwoPoolStrings) {
    screens::ScreenWriter w;
    w.window(25, 10, {0xA9}, 0x70);
    w.repeat(23, 1);
    w.text({2, 1}, "L", 0x71);
    // No colour is given here, so R appears in the window's 0x70 while L has its own 0x71.
    w.text({2, 10}, "R");
    w.end_repeat();
    const Bytes b = bytes_of(w.bytes());
    const Decoded d = decode(b);
    ASSERT_TRUE(d.model) << d.error;
    EXPECT_EQ(d.model->figures.pool_strings, 2u);
    int laid = 0;
    for (int r = 1; r <= 25; ++r) {
        const bool in_group = r >= 2 && r <= 24;
        EXPECT_EQ(d.model->at(r, 1), (in_group ? Cell{'L', 0x71} : Cell{' ', 0x70})) << r;
        EXPECT_EQ(d.model->at(r, 10), (in_group ? Cell{'R', 0x70} : Cell{' ', 0x70})) << r;
        laid += int(d.model->at(r, 1).ch == 'L') + int(d.model->at(r, 10).ch == 'R');
    }
    EXPECT_EQ(laid, 46);
}

// The outer group adds 0 or 4 rows and the inner one 0, 1 or 2, so the item at row 2 lands on rows
// 2, 3, 4, 6, 7 and 8.
TEST(DecodeEdgeCases, NestedRepeatGroupsAddTheirRowSteps) {
    screens::ScreenWriter w;
    w.window(10, 5, {}, 0x70);
    w.repeat(2, 4);
    w.repeat(3, 1);
    w.text({2, 2}, "x");
    w.end_repeat();
    w.end_repeat();
    const Bytes b = bytes_of(w.bytes());
    const Decoded d = decode(b);
    ASSERT_TRUE(d.model) << d.error;
    for (int r = 1; r <= 10; ++r) {
        const bool laid = (r >= 2 && r <= 4) || (r >= 6 && r <= 8);
        EXPECT_EQ(d.model->at(r, 2).ch, laid ? 'x' : ' ') << r;
    }
}

TEST(DecodeEdgeCases, CaptionPoolEntryDecodesToThirtyEightCharacters) {
    const Bytes grid = bytes_of(kromat01::colour_grid_screen);
    // The first byte, 0x26, counts the 38 decoded characters, not the bytes stored: 6 for
    // "Normal", a run of 0x18 = 24 blanks, and 8 for "Enhanced".
    Bytes entry{0x26, 'N', 'o', 'r', 'm', 'a', 'l', 0x01, 0x18, 0x20, 'E', 'n', 'h', 'a', 'n', 'c', 'e', 'd'};
    EXPECT_LT(find_bytes(grid, entry), grid.size());
    const Decoded d = decode(grid);
    ASSERT_TRUE(d.model) << d.error;
    const std::string expected = "Normal" + std::string(24, ' ') + "Enhanced";
    std::string laid;
    for (int c = 22; c < 22 + 38; ++c) laid.push_back(char(d.model->at(2, c).ch));
    EXPECT_EQ(laid, expected);
}

// Runs of any length decode, including lengths the writer never produces.
TEST(DecodeEdgeCases, RunsOfAnyLengthDecode) {
    // The writer supplies a valid record with one string of eight characters; each case keeps its
    // header and stream and replaces only the encoded string.
    screens::ScreenWriter w;
    w.window(3, 80, {}, 0x70);
    w.text({1, 1}, std::string(8, 'a'));
    const Bytes written = bytes_of(w.bytes());
    struct Case {
        Bytes encoded;  // encodes eight characters
        std::string expected;
    };
    // A run is 0x01, a count and the character. The second case mixes runs and plain characters: 1
    // + 3 + 1 + 2 + 1 = 8. A count of 0 lays nothing, so the q vanishes. A run of one is how the
    // byte 0x01 itself can be shown.
    const Case cases[] = {
        {{0x01, 0x08, 'z'}, "zzzzzzzz"},
        {{0x01, 0x01, 'a', 0x01, 0x03, 'b', 'c', 0x01, 0x02, 'd', 'e'}, "abbbcdde"},
        {{0x01, 0x00, 'q', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, "abcdefgh"},
        {{0x01, 0x01, 0x01, 'x', 'x', 'x', 'x', 'x', 'x', 'x'}, "\x01xxxxxxx"},
    };
    // The pool begins after the four header bytes and the stream, whose length is the word at
    // offset 2.
    const std::size_t pool = 4 + word(written, 2);
    for (const Case& c : cases) {
        Bytes b(written.begin(), written.begin() + std::ptrdiff_t(pool) + 1);  // keeps the length byte 8
        b.insert(b.end(), c.encoded.begin(), c.encoded.end());
        const Decoded d = decode(b);
        ASSERT_TRUE(d.model) << d.error;
        std::string laid;
        for (int col = 1; col <= 8; ++col) laid.push_back(char(d.model->at(1, col).ch));
        EXPECT_EQ(laid, c.expected);
    }
}

// In the stream 0x70 introduces a row and 0x71 a column. The row is written only when it changes,
// so the reader has to remember the last one.
TEST(DecodeEdgeCases, ColumnOnlyItemStaysOnTheRowOfTheItemBefore) {
    screens::ScreenWriter w;
    w.window(10, 40, {}, 0x70);
    w.text({3, 2}, "Label");
    w.button({3, 20}, 0, "&Go", true, 257, {});
    w.data_field({3, 30}, 0x0040, "s5", 5);
    w.button({5, 20}, 0, "&Stop", false, std::nullopt, {});
    const Bytes b = bytes_of(w.bytes());
    // The first button and the field carry a column item alone, the second button both.
    const std::size_t first_button = find_bytes(b, {0x71, 20, 0xAD});
    // Stops here if the bytes are not found, as the next check reads the byte before them.
    ASSERT_LT(first_button, b.size());
    // A row item would have put the row number 3 in this place.
    EXPECT_EQ(b[first_button - 1], 0xFF);  // the text's placeholder, no row item between
    // After the button's text length 3 ("&Go") and its key 257, stored as 0x01 0x01, the field
    // starts directly with column 30.
    EXPECT_LT(find_bytes(b, {0xFF, 0xFF, 0x03, 0x00, 0xA1, 0xB9, 0x01, 0x01, 0x71, 30, 0x61}), b.size());
    EXPECT_LT(find_bytes(b, {0x70, 5, 0x71, 20, 0xAD}), b.size());
    const Decoded d = decode(b);
    ASSERT_TRUE(d.model) << d.error;
    // The text is no field, so index 0 is the first button, 1 the data field and 2 the second
    // button.
    ASSERT_EQ(d.model->fields.size(), 3u);
    EXPECT_EQ(d.model->fields[0].row, 3);
    EXPECT_EQ(d.model->fields[1].row, 3);
    EXPECT_EQ(d.model->fields[1].column, 30);
    EXPECT_EQ(d.model->fields[2].row, 5);
    // In the element list the name field follows its prompt on row 2 with a column item alone.
    const Bytes list = bytes_of(kromat03::element_list_screen);
    EXPECT_LT(find_bytes(list, {0x8A, 0x7F, 0x71, 16, 0x61}), list.size());
}

// The second text names no colour and must fall back to the window's 0x2F, not to the 0x71 of the
// text before it.
TEST(DecodeEdgeCases, ColoursDoNotCarryToTheNextItem) {
    screens::ScreenWriter w;
    w.window(4, 10, {}, 0x2F);
    w.text({1, 1}, "ab", 0x71);
    w.text({2, 1}, "cd");
    const Decoded d = decode(w.bytes());
    ASSERT_TRUE(d.model) << d.error;
    EXPECT_EQ(d.model->at(1, 1), (Cell{'a', 0x71}));
    EXPECT_EQ(d.model->at(2, 2), (Cell{'d', 0x2F}));
}

TEST(DecodeEdgeCases, PromptHotKeyLetterTakesItsSlotAndTheAmpersandNoColumn) {
    screens::ScreenWriter w;
    w.window(3, 20, {}, 0x70);
    // The dots show how far the prompt reaches: a column it does not cover keeps its dot.
    w.text({1, 1}, std::string(20, '.'));
    // The ampersand is not laid, so six characters fill columns 3 to 7. The m after it takes the
    // fourth colour, 0x7F, and the other letters the first, 0x71.
    w.prompt({1, 3}, "Na&me:", {0x71, 0x74, 0x78, 0x7F, 0x7E});
    const Decoded d = decode(w.bytes());
    ASSERT_TRUE(d.model) << d.error;
    const std::string shown = "Name:";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d.model->at(1, 3 + i),
                  (Cell{std::uint8_t(shown[std::size_t(i)]), std::uint8_t(i == 2 ? 0x7F : 0x71)}))
            << i;
    EXPECT_EQ(d.model->at(1, 8), (Cell{'.', 0x70}));  // the fifth shown column is the last
    ASSERT_EQ(d.model->prompts.size(), 1u);
    // The index counts shown characters from 0, while the model's text keeps the ampersand.
    EXPECT_EQ(d.model->prompts[0].hotkey_index, 2);
    EXPECT_EQ(d.model->prompts[0].text, "Na&me:");
}

// A hot key index of -1 means there is none. The width of "ends&" is 5 because its ampersand takes
// a column.
TEST(DecodeEdgeCases, ButtonWithoutAmpersandHasNoHotKeyAndFullWidth) {
    screens::ScreenWriter w;
    w.window(3, 20, {}, 0x70);
    w.button({2, 2}, 0, "Plain", false, std::nullopt, {});
    w.button({2, 10}, 0, "ends&", false, std::nullopt, {});
    const Decoded d = decode(w.bytes());
    ASSERT_TRUE(d.model) << d.error;
    EXPECT_EQ(d.model->fields[0].hotkey_index, -1);
    EXPECT_EQ(d.model->fields[0].width, 5);
    // A trailing "&" marks nothing and is shown.
    EXPECT_EQ(d.model->fields[1].hotkey_index, -1);
    EXPECT_EQ(d.model->fields[1].width, 5);
}

// The picture s12 sets the 12 columns shown, while the field and its binding both keep the
// variable's full size of 20.
TEST(DecodeEdgeCases, PictureNarrowerThanItsVariable) {
    const Decoded d = decode(kromat03::element_list_screen);
    ASSERT_TRUE(d.model) << d.error;
    const screens::Field& name = d.model->fields[0];
    EXPECT_EQ(name.picture, "s12");
    EXPECT_EQ(name.width, 12);
    EXPECT_EQ(name.variable_size, 20);
    EXPECT_EQ(d.model->bindings[0].size, 20);
}

TEST(DecodeEdgeCases, RecordWithoutVariablesHasNoBindingSlots) {
    const Decoded d = decode(kromat02::default_warning_screen);
    ASSERT_TRUE(d.model) << d.error;
    EXPECT_TRUE(d.model->bindings.empty());
    EXPECT_EQ(d.model->figures.variable_placeholders, 0u);
}

}  // namespace
