// Clearing records by their type descriptors.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "runtime/program.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// 0x16; fields; 0x00 — written out byte by byte.
const Bytes mixed_descriptor = {
    0x16, 0x18, 0, 0,   'A',  0, 0x01,           // u8 at 0
    0x18, 1,    0, 0,   0x02,                    // i16 at 1, unnamed
    0x18, 3,    0, 'T', 'X',  0, 0x12, 4, 0, 0,  // text 4 at 3
    0x18, 8,    0, 0,   0x01,                    // u8 at 8 (byte 7 is no field)
    0x00,
};

TEST(Clear, TextsBlankNumbersZeroOtherBytesUntouched) {
    Bytes record(10, 0xAA);
    ASSERT_TRUE(rt::clear(record, mixed_descriptor));
    const Bytes expected = {0, 0, 0, ' ', ' ', ' ', ' ', 0xAA, 0, 0xAA};
    EXPECT_EQ(record, expected);
}

TEST(Clear, TextLengthsAboveOneByte) {
    const Bytes d = {0x16, 0x18, 0, 0, 0, 0x12, 0x2C, 0x01, 0, 0x00};  // text 300 at 0
    Bytes record(301, 0);
    ASSERT_TRUE(rt::clear(record, d));
    EXPECT_EQ(std::count(record.begin(), record.end(), ' '), 300);
    EXPECT_EQ(record[300], 0);
}

TEST(Clear, MalformedDescriptorsChangeNothing) {
    const Bytes cases[] = {
        {},                                                                     // empty
        {0x00},                                                                 // no opening byte
        {0x16},                                                                 // never closed
        {0x16, 0x18, 0, 0, 'A', 0, 0x01},                                       // field, then the end
        {0x16, 0x18, 0, 0, 'A', 'B'},                                           // name never ended
        {0x16, 0x18, 0},                                                        // position cut
        {0x16, 0x18, 0, 0, 0, 0x12, 4},                                         // text length cut
        {0x16, 0x18, 0, 0, 0, 0x12, 4, 0},                                      // extra byte missing
        {0x16, 0x18, 0, 0, 0, 0x07, 0x00},                                      // unknown type
        {0x16, 0x19, 0x00},                                                     // unknown item
        {0x16, 0x18, 0, 0, 0, 0x01, 0x18, 9, 0, 0, 0x02, 0x00},                 // 16-bit field past the end
        {0x16, 0x18, 0, 0, 0, 0x12, 11, 0, 0, 0x00},                            // text past the end
        {0x16, 0x18, 0xFF, 0xFF, 0, 0x01, 0x00},                                // position far outside
        {0x16, 0x18, 0, 0, 0, 0x01, 0x18, 0, 0, 0, 0x12, 0xFF, 0xFF, 0, 0x00},  // good field, then a bad one
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Bytes record(10, 0xAA);
        EXPECT_FALSE(rt::clear(record, cases[i])) << "case " << i;
        EXPECT_EQ(record, Bytes(10, 0xAA)) << "case " << i;
    }
}

TEST(Clear, EmptyDescriptionClearsNothingAndIsValid) {
    Bytes record(3, 0xAA);
    EXPECT_TRUE(rt::clear(record, Bytes{0x16, 0x00}));
    EXPECT_EQ(record, Bytes(3, 0xAA));
}

}  // namespace
