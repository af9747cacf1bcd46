// Attribute bytes through the library: their names, the split into foreground and
// background, and the colours an application paints them with.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "kromats.h"

namespace {

// Gives back the picker's name for one attribute. The check is an EXPECT because gtest's ASSERT
// macros return without a value and so cannot stand in a function that returns one. The streamed
// attribute tells a caller's loop which number failed.
std::string name_of(int attribute) {
    char buffer[KROMATS_ATTRIBUTE_NAME_SIZE];
    EXPECT_EQ(kromats_attribute_name(attribute, buffer, sizeof buffer), KROMATS_OK) << attribute;
    return buffer;
}

// The low four bits are the foreground and the high four the background: 0x1B splits into 11,
// Light Cyan, and 1, Blue, and the name puts the foreground first.
TEST(Attributes, NamesAsThePickerShowsThem) {
    EXPECT_EQ(name_of(0x1B), "Light Cyan on Blue");
    EXPECT_EQ(name_of(0x00), "Black on Black");
    EXPECT_EQ(name_of(0x67), "White on Brown");
    EXPECT_EQ(name_of(0x80), "Black on Grey");
    EXPECT_EQ(name_of(0xFF), "Light White on Light White");
    // The longest name fills KROMATS_ATTRIBUTE_NAME_SIZE exactly; one byte less is refused.
    EXPECT_EQ(name_of(0xDD), "Light Magenta on Light Magenta");
    // The text put here beforehand shows that a refused call leaves the buffer as it was, not with
    // a shortened name.
    char small[KROMATS_ATTRIBUTE_NAME_SIZE - 1] = "untouched";
    EXPECT_EQ(kromats_attribute_name(0xDD, small, sizeof small), KROMATS_BUFFER_TOO_SMALL);
    EXPECT_STREQ(small, "untouched");
    // The values next to both ends of 0 to 255 and the extremes of int. They are refused as
    // arguments although the buffer is also too small for the longest name.
    for (int outside : {-1, 256, INT_MIN, INT_MAX})
        EXPECT_EQ(kromats_attribute_name(outside, small, sizeof small), KROMATS_INVALID_ARGUMENT) << outside;
    EXPECT_EQ(kromats_attribute_name(0x1B, nullptr, 40), KROMATS_INVALID_ARGUMENT);
}

// Splitting and joining must be inverses over all 256 bytes, and the full name must be built from
// the two colour names. The ASSERT on the ranges comes first because a colour name is null outside
// 0 to 15, and std::string must not be built from null.
TEST(Attributes, EveryAttributeIsItsForegroundOnItsBackground) {
    for (int a = 0; a < 256; ++a) {
        const int fg = kromats_foreground(a), bg = kromats_background(a);
        ASSERT_TRUE(fg >= 0 && fg <= 15 && bg >= 0 && bg <= 15) << a;
        EXPECT_EQ(kromats_attribute(fg, bg), a);
        EXPECT_EQ(name_of(a), std::string(kromats_colour_name(fg)) + " on " + kromats_colour_name(bg));
    }
    EXPECT_EQ(kromats_foreground(0x1B), 11);
    EXPECT_EQ(kromats_background(0x1B), 1);
    EXPECT_STREQ(kromats_colour_name(8), "Grey");
    EXPECT_STREQ(kromats_colour_name(15), "Light White");
    for (int outside : {-1, 256}) {
        EXPECT_EQ(kromats_foreground(outside), -1);
        EXPECT_EQ(kromats_background(outside), -1);
    }
    EXPECT_EQ(kromats_attribute(16, 0), -1);
    EXPECT_EQ(kromats_attribute(0, -1), -1);
    EXPECT_EQ(kromats_colour_name(16), nullptr);
    EXPECT_EQ(kromats_colour_name(-1), nullptr);
}

// The colour of xterm-256 index i (16-255: the 6x6x6 cube, then 24 greys).
kromats_rgb xterm_colour(int i) {
    // The grey ramp runs in steps of 10, from 8 at index 232 to 238 at index 255.
    if (i >= 232) {
        const auto v = static_cast<unsigned char>(8 + 10 * (i - 232));
        return {v, v, v};
    }
    static const unsigned char level[] = {0, 95, 135, 175, 215, 255};
    // Red is the most significant base-6 digit, then green, then blue. Index 130 gives c = 114,
    // with digits 3, 1 and 0, which is the colour (175, 95, 0).
    const int c = i - 16;
    return {level[c / 36], level[c / 6 % 6], level[c % 6]};
}

// Squared distance is enough for comparing, since a square root would keep the order. The channels
// are promoted to int before subtracting, so negative differences are kept, and the largest sum,
// 195075, fits easily.
int distance(kromats_rgb a, kromats_rgb b) {
    const int r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
    return r * r + g * g + bl * bl;
}

TEST(Attributes, VgaColoursAndTheNearestXterm256Index) {
    kromats_rgb rgb{};
    ASSERT_EQ(kromats_colour_rgb(6, &rgb), KROMATS_OK);  // Brown, not dark yellow
    EXPECT_EQ((std::array<int, 3>{rgb.red, rgb.green, rgb.blue}), (std::array<int, 3>{170, 85, 0}));
    ASSERT_EQ(kromats_colour_rgb(9, &rgb), KROMATS_OK);
    EXPECT_EQ((std::array<int, 3>{rgb.red, rgb.green, rgb.blue}), (std::array<int, 3>{85, 85, 255}));
    for (int colour = 0; colour < 16; ++colour) {
        ASSERT_EQ(kromats_colour_rgb(colour, &rgb), KROMATS_OK);
        const int index = kromats_colour_xterm256(colour);
        ASSERT_TRUE(index >= 16 && index <= 255) << colour << ": the first sixteen follow the terminal's theme";
        // Searches the whole fixed part of the palette instead of trusting a table of expected
        // indices. Brown (170, 85, 0) against index 130 gives 25 + 100 + 0 = 125. Equal distances
        // pass, so the library may choose either of two equally near indices.
        for (int other = 16; other < 256; ++other)
            EXPECT_LE(distance(xterm_colour(index), rgb), distance(xterm_colour(other), rgb))
                << "colour " << colour << ": index " << other << " is nearer than " << index;
    }
    EXPECT_EQ(kromats_colour_rgb(16, &rgb), KROMATS_INVALID_ARGUMENT);
    EXPECT_EQ(kromats_colour_rgb(0, nullptr), KROMATS_INVALID_ARGUMENT);
    EXPECT_EQ(kromats_colour_xterm256(-1), -1);
    EXPECT_EQ(kromats_colour_xterm256(16), -1);
}

TEST(Attributes, StatusTextsAndVersion) {
    EXPECT_STREQ(kromats_status_text(KROMATS_KEY_FILE_INVALID), "the catalog's key file is invalid");
    EXPECT_STREQ(kromats_status_text(KROMATS_OK), "success");
    // A number that is no status still gets a text, so a caller can print the result without
    // checking it first.
    EXPECT_STREQ(kromats_status_text(12345), "unknown status");
    EXPECT_STREQ(kromats_version(), KROMATS_VERSION);
}

}  // namespace
