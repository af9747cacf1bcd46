// The DEFAULT warning record against its published byte table, and its model.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "kromat02/default_warning_screen.h"
#include "screens/screen_model.h"

namespace {

constexpr std::array<std::uint8_t, 149> expected_bytes = {
    0xCF, 0x00, 0x59, 0x00,                                      // expanded 207, stream 89
    0x60, 0x06, 0x27, 0xA0, 0xA9, 0x8A, 0x2F,                    // window 6 x 39, options, colour
    0x70, 0x01, 0x71, 0x01, 0x68, 0x27, 0xFF, 0xFF, 0xFF, 0xFF,  // row 1 frame
    0x70, 0x02, 0x71, 0x04, 0x68, 0x21, 0xFF, 0xFF, 0xFF, 0xFF,  // message
    0x70, 0x06, 0x71, 0x01, 0x68, 0x27, 0xFF, 0xFF, 0xFF, 0xFF,  // row 6 frame
    0x66, 0x04, 0x01,                                            // repeat 4, step 1
    0x70, 0x02, 0x71, 0x01, 0x68, 0x01, 0xFF, 0xFF, 0xFF, 0xFF,  // left side
    0x70, 0x02, 0x71, 0x27, 0x68, 0x01, 0xFF, 0xFF, 0xFF, 0xFF,  // right side
    0x00,                                                        // end of group
    0x70, 0x04, 0x71, 0x12,                                      // row 4, column 18
    0xAD, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x00,        // button
    0xA1, 0xB9, 0x01, 0x01,                                      // option, key 257
    0x8A, 0x17, 0x8A, 0x47, 0x8A, 0x18, 0x8A, 0x1F, 0x8A, 0x4F,  // button colours
    0x00,                                                        // end of stream
    0x27, 0xDB, 0x01, 0x25, 0xDF, 0xDB,                          // pool 1
    0x21, 'C',  'a',  'n',  'n',  'o',  't',  ' ',  'D',  'e',  'l', 'e', 't', 'e', ' ', 'D', 'E',
    'F',  'A',  'U',  'L',  'T',  ' ',  's',  't',  'y',  'l',  'e', ' ', 'f', 'i', 'l', 'e', '!',  // pool 2
    0x27, 0xDB, 0x01, 0x25, 0xDC, 0xDB,                                                             // pool 3
    0x01, 0xDB, 0x01, 0xDB,                                                                         // pools 4, 5
    0x05, 0x20, 0x26, 0x4F, 0x4B, 0x20,                                                             // pool 6
};

TEST(DefaultWarningScreen, EqualsTheExampleByteForByte) { EXPECT_EQ(kromat02::default_warning_screen, expected_bytes); }

TEST(DefaultWarningScreen, DecodesToAGreenWindowWithItsMessageAndOneButton) {
    screens::DecodeError error;
    const auto model = screens::decode_screen(kromat02::default_warning_screen, &error);
    ASSERT_TRUE(model) << error.message;
    EXPECT_EQ(model->height, 6);
    EXPECT_EQ(model->width, 39);
    EXPECT_EQ(model->window_colour, 0x2F);
    EXPECT_EQ(model->options, (std::vector<std::uint8_t>{0xA0, 0xA9}));
    const std::string message = "Cannot Delete DEFAULT style file!";
    for (std::size_t i = 0; i < message.size(); ++i)
        EXPECT_EQ(model->at(2, 4 + int(i)), (screens::Cell{std::uint8_t(message[i]), 0x2F})) << i;
    // Every cell, frame included, is in the window colour; the button is not laid.
    for (const screens::Cell& c : model->cells) EXPECT_EQ(c.attr, 0x2F);
    EXPECT_EQ(model->at(4, 18).ch, ' ');
    for (int r = 2; r <= 5; ++r) {
        EXPECT_EQ(model->at(r, 1).ch, 0xDB);
        EXPECT_EQ(model->at(r, 39).ch, 0xDB);
    }
    EXPECT_EQ(model->at(1, 2).ch, 0xDF);
    EXPECT_EQ(model->at(6, 38).ch, 0xDC);
    ASSERT_EQ(model->fields.size(), 1u);
    EXPECT_TRUE(model->bindings.empty());
}

}  // namespace
