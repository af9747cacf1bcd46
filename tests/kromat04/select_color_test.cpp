// SELECT_COLOR: grid positions to attributes and names.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "kromat04/colour_names.h"
#include "kromat04/grid_positions.h"
#include "kromats/live_block.h"
#include "kromats/procedures.h"

namespace {

const char* const colour_names[16] = {
    "Black", "Blue",       "Green",       "Cyan",       "Red",       "Magenta",       "Brown",  "White",
    "Grey",  "Light Blue", "Light Green", "Light Cyan", "Light Red", "Light Magenta", "Yellow", "Light White",
};
// The backgrounds of the sixteen runs of the grid.
const int run_background[16] = {0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};

// The name centred in 34 with the odd blank on the right, then 6 blanks.
std::string expected_name_field(const std::string& name) {
    // The subtraction is unsigned, so a name must not exceed 34 characters; the longest has 30.
    // "Red on Blue" has 11, which leaves 23: 11 blanks on the left and 12 on the right.
    const std::size_t spare = 34 - name.size();
    return std::string(spare / 2, ' ') + name + std::string(spare - spare / 2, ' ') + std::string(6, ' ');
}

class SelectColor : public ::testing::Test {
protected:
    // SELECT_COLOR leaves its result in global data, so each test starts from the initial data and
    // puts it back for whatever runs next.
    void SetUp() override { kromats::data() = kromats::initial_program_data(); }
    void TearDown() override { kromats::data() = kromats::initial_program_data(); }
    kromats::ProgramData& d = kromats::data();
};

TEST_F(SelectColor, EveryPositionGivesItsAttributeAndName) {
    std::set<int> attributes;
    for (int p = 1; p <= 256; ++p) {
        // Position 200 lies in run 12 at offset 7: background 6, foreground 7, so the attribute is
        // 16 * 6 + 7 = 0x67, "White on Brown".
        const int run = (p - 1) / 16, f = (p - 1) % 16, b = run_background[run];
        SELECT_COLOR(std::int16_t(p));
        EXPECT_EQ(d.COLOR_BYTE, 16 * b + f) << "position " << p;
        const std::string name = std::string(colour_names[f]) + " on " + colour_names[b];
        EXPECT_EQ(std::string(d.COLOR_NAME.view()), expected_name_field(name)) << "position " << p;
        EXPECT_EQ(kromat04::position_of(d.COLOR_BYTE), p) << "inverse of position " << p;
        attributes.insert(d.COLOR_BYTE);
    }
    EXPECT_EQ(attributes.size(), 256u) << "every attribute is reached once";
}

struct Example {
    int position;
    std::uint8_t attribute;
    const char* name;
};

TEST_F(SelectColor, Examples) {
    const Example examples[] = {
        {1, 0x00, "Black on Black"}, {16, 0x0F, "Light White on Black"}, {17, 0x80, "Black on Grey"},
        {33, 0x10, "Black on Blue"}, {200, 0x67, "White on Brown"},      {256, 0xFF, "Light White on Light White"},
    };
    for (const Example& e : examples) {
        SELECT_COLOR(std::int16_t(e.position));
        EXPECT_EQ(d.COLOR_BYTE, e.attribute) << e.position;
        // The clipped name has lost its trailing blanks, so only the left half of the centring is
        // expected: 10 blanks before the 14 characters of "White on Brown".
        EXPECT_EQ(d.COLOR_NAME.clipped(), std::string((34 - std::strlen(e.name)) / 2, ' ') + e.name) << e.position;
    }
    // Here the name comes without any centring. The high four bits are the background, the low
    // four the foreground: 0x1B is 11 on 1.
    EXPECT_EQ(kromat04::attribute_name(0x1B), "Light Cyan on Blue");
    EXPECT_EQ(kromat04::attribute_name(0x44), "Red on Red");
}

TEST_F(SelectColor, LongestNameKeepsBlanksOnBothSides) {
    // Background 13 is run 11 and foreground 13 the offset, so this is position 11 * 16 + 13 + 1 =
    // 190. The 30 characters leave two blanks on each side.
    const int position = kromat04::position_of(0xDD);
    SELECT_COLOR(std::int16_t(position));
    EXPECT_EQ(std::string(d.COLOR_NAME.view()), "  Light Magenta on Light Magenta  " + std::string(6, ' '));
}

TEST_F(SelectColor, PositionsOutsideTheGridChangeNothing) {
    // Before any legal call the globals keep their zero bytes.
    for (int p : {0, -1, 257, 32767, -32768}) {
        SELECT_COLOR(std::int16_t(p));
        EXPECT_EQ(d.COLOR_BYTE, 0) << p;
        // The expected text is 40 zero bytes, not blanks, so even a blank name written for an
        // illegal position would fail here.
        EXPECT_EQ(d.COLOR_NAME.view(), std::string(40, '\0')) << p;
    }
    // From here the globals hold a legal result, and an illegal position must leave that result
    // standing instead of clearing it.
    SELECT_COLOR(200);
    const std::string after_legal(d.COLOR_NAME.view());
    for (int p : {0, 257, -200}) {
        SELECT_COLOR(std::int16_t(p));
        EXPECT_EQ(d.COLOR_BYTE, 0x67) << p;
        EXPECT_EQ(std::string(d.COLOR_NAME.view()), after_legal) << p;
    }
}

}  // namespace
