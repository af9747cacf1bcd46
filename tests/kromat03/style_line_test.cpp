// Style file lines: decoding one record into an element, encoding an element.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kromat03/style_line.h"

namespace {

using kromats::ElementLine;

// Cuts as well as fills: a string longer than `n` loses its tail.
std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

ElementLine element(std::uint8_t tag, std::uint8_t colour, std::uint8_t mono, std::string_view description) {
    ElementLine e;
    e.TAG = tag;
    e.COLOR = colour;
    e.MONO = mono;
    e.DESCRIPTION = description;
    return e;
}

// A filled element, so that a skipped line visibly leaves it alone.
ElementLine sentinel() {
    // No decoded case expects 9 in all three numbers, so a skipped line that wrote anything here
    // would show.
    ElementLine e = element(9, 9, 9, "untouched");
    e.FIFTH = rt::U16(0xBEEF);
    return e;
}

struct ReadCase {
    const char* what;
    std::string line;
    bool data;
    // Plain ints holding the value after it was reduced to a byte, such as 44 for a line that says
    // 300.
    int tag, colour, mono;
    std::string description;  // as stored: 40 characters
};

// The first three commas split the line, and later ones belong to the text. A number that three
// characters can show is kept modulo 256: 300 - 256 = 44, 999 - 768 = 231, -5 + 256 = 251, -99 +
// 256 = 157. One that needs four, such as 1000 or -100, becomes 0, and so does anything that is
// not a number.
TEST(StyleLine, ReadingOneRecord) {
    // Forty digits and an X, so the X is exactly the character that must be cut off.
    const std::string forty_one = "0123456789012345678901234567890123456789X";
    const ReadCase cases[] = {
        {"normalised line", pad("001,031,007,Window frame", 80), true, 1, 31, 7, pad("Window frame", 40)},
        {"numbers without zeros, comma in text", "5,31,7,Title, active", true, 5, 31, 7, pad("Title, active", 40)},
        {"blank after third comma kept", "1,2,3, Menu", true, 1, 2, 3, pad(" Menu", 40)},
        {"long description cut", "1,2,3," + forty_one, true, 1, 2, 3, forty_one.substr(0, 40)},
        {"300 modulo 256", "1,300,7,x", true, 1, 44, 7, pad("x", 40)},
        {"999 modulo 256", "999,0,0,x", true, 231, 0, 0, pad("x", 40)},
        {"blanks around numbers", "1 , 31 ,  7,x", true, 1, 31, 7, pad("x", 40)},
        {"four digits: n3 cannot show it", "1,1000,7,x", true, 1, 0, 7, pad("x", 40)},
        {"a sign: -5 through n3", "1,-5,7,x", true, 1, 251, 7, pad("x", 40)},
        {"-99 is the last that n3 shows", "1,-99,7,x", true, 1, 157, 7, pad("x", 40)},
        {"-100 n3 cannot show", "1,-100,7,x", true, 1, 0, 7, pad("x", 40)},
        {"a plus sign and a fraction", "+7,7.9,0.,x", true, 7, 7, 0, pad("x", 40)},
        {"not a number", "a,b,c,x", true, 0, 0, 0, pad("x", 40)},
        {"empty numbers", ",,,x", true, 0, 0, 0, pad("x", 40)},
        {"empty description", "1,2,3,", true, 1, 2, 3, pad("", 40)},
        {"longer than the record: cut at 80", pad("1,2,3,", 78) + "abcdef", true, 1, 2, 3, pad("", 40)},
        {"comment *", "*001,031,007,x", false, 0, 0, 0, ""},
        {"comment !", "!001,031,007,x", false, 0, 0, 0, ""},
        {"leading blank", " 001,031,007,x", false, 0, 0, 0, ""},
        {"blank record", std::string(80, ' '), false, 0, 0, 0, ""},
        {"empty line", "", false, 0, 0, 0, ""},
    };
    for (const ReadCase& c : cases) {
        ElementLine e = sentinel();
        ASSERT_EQ(kromat03::decode_style_line(c.line, e), c.data) << c.what;
        // For a skipped line the numbers in the table mean nothing; the element must still hold
        // what sentinel() put there.
        if (!c.data) {
            EXPECT_EQ(e.TAG, 9) << c.what;
            // The stored text is filled with blanks to 40 characters, so it is clipped before the
            // comparison.
            EXPECT_EQ(e.DESCRIPTION.clipped(), "untouched") << c.what;
            continue;
        }
        EXPECT_EQ(e.TAG, c.tag) << c.what;
        EXPECT_EQ(e.COLOR, c.colour) << c.what;
        EXPECT_EQ(e.MONO, c.mono) << c.what;
        // Compared at full width, so wrong filling after the text fails as well.
        EXPECT_EQ(std::string(e.DESCRIPTION.view()), c.description) << c.what;
        EXPECT_EQ(e.FIFTH.get(), 0xBEEF) << c.what << ": the fifth field is not the line's";
    }
}

TEST(StyleLine, FewerThanThreeCommasFieldsComeFromTheSearchesAsTheyStand) {
    // A search that finds no comma gives 0 and the next one starts again at position 1;
    // a field whose end lies before its start is empty. No text is lost: what the
    // missing fields would have held stays in the description.
    const ReadCase cases[] = {
        // c1 = c2 = c3 = 0: every number field is empty, the description is the line.
        {"no commas at all", "no commas at all", true, 0, 0, 0, pad("no commas at all", 40)},
        // c1 = 3, c2 = 0, c3 = 3: colour 1..-1 is empty, mono and tag are both "12".
        {"one comma", "12,abc", true, 12, 0, 12, pad("abc", 40)},
        // c1 = 4, c2 = 11, c3 = 0: mono 12..-1 is empty, the description starts at 1.
        {"two commas", "two,commas,here", true, 0, 0, 0, pad("two,commas,here", 40)},
        {"three numbers, no third comma", "5,31,7", true, 5, 31, 0, pad("5,31,7", 40)},
        {"a comma at the end only", "7,", true, 7, 0, 7, pad("", 40)},
        {"a comma at the start only", ",9", true, 0, 0, 0, pad("9", 40)},
    };
    // The rows without a note follow the same rule. "5,31,7" has commas at 2 and 5 and c3 = 0: tag
    // and colour are read, mono is empty and the description starts at 1. "7," gives c1 = 2, c2 =
    // 0, c3 = 2: mono runs from 1 to 1 and is 7 like the tag, and the description starts after the
    // end of the text.
    for (const ReadCase& c : cases) {
        ElementLine e = sentinel();
        // A missing comma never makes the line a comment: each of these rows still counts as data.
        ASSERT_TRUE(kromat03::decode_style_line(c.line, e)) << c.what;
        EXPECT_EQ(e.TAG, c.tag) << c.what;
        EXPECT_EQ(e.COLOR, c.colour) << c.what;
        EXPECT_EQ(e.MONO, c.mono) << c.what;
        EXPECT_EQ(std::string(e.DESCRIPTION.view()), c.description) << c.what;
    }
}

TEST(StyleLine, DescriptionStopsAtTheRecordEnd) {
    // Third comma at position 79: one character of description is inside the record.
    const std::string line = "1,2,3" + std::string(73, ' ') + ",Zqqqq";
    // The search starts at index 5 to pass the two commas between the numbers.
    ASSERT_EQ(line.find(',', 5), 78u);
    ElementLine e;
    ASSERT_TRUE(kromat03::decode_style_line(line, e));
    // The mono field is "3" followed by 73 blanks, and the blanks do not change the number.
    EXPECT_EQ(e.MONO, 3);
    EXPECT_EQ(e.DESCRIPTION.view(), pad("Z", 40));
    // Third comma as the record's last character: an empty description.
    ASSERT_TRUE(kromat03::decode_style_line("1,2,3" + std::string(74, ' ') + ",Zqqqq", e));
    // The element is used again, so the blanks also show that the Z of the first read was
    // overwritten.
    EXPECT_EQ(e.DESCRIPTION.view(), pad("", 40));
}

TEST(StyleLine, WritingOneElement) {
    // Numbers are written in decimal, so 0x1F becomes 031. Three numbers with their commas take 12
    // characters and the description 40; the remaining 28 are blanks.
    EXPECT_EQ(kromat03::encode_style_line(element(1, 0x1F, 0x07, "Window frame")),
              pad("001,031,007," + pad("Window frame", 40), 80));
    // The blank in front of the text must survive, since reading keeps it too.
    EXPECT_EQ(kromat03::encode_style_line(element(255, 0, 128, " lead")), pad("255,000,128, lead", 80));
    const std::string forty(40, 'd');
    const std::string written = kromat03::encode_style_line(element(7, 7, 7, forty));
    EXPECT_EQ(written.size(), 80u);
    EXPECT_EQ(written, pad("007,007,007," + forty, 80));
}

TEST(StyleLine, EveryByteIsWrittenInThreeDigitsAndNothingElseOfTheElement) {
    std::string description(40, ' ');
    // Stops one short, so the fortieth character stays a blank: 26 letters, then A to M.
    for (std::size_t i = 0; i + 1 < description.size(); ++i) description[i] = char('A' + i % 26);
    for (int n = 0; n < 256; ++n) {
        // Each of the three numbers passes through all 256 bytes in an order of its own, so fields
        // written in the wrong place show. For n = 0 the line starts with 000,001,255.
        const int colour = (n + 1) % 256, mono = 255 - n;
        ElementLine e = element(std::uint8_t(n), std::uint8_t(colour), std::uint8_t(mono), description);
        e.FIFTH = rt::U16(0x5A5A);  // never part of the line
        char numbers[40];
        std::snprintf(numbers, sizeof numbers, "%03d,%03d,%03d,", n, colour, mono);
        EXPECT_EQ(kromat03::encode_style_line(e), pad(numbers + description, 80)) << n;
    }
}

TEST(StyleLine, ReadWriteReadRoundTrip) {
    const std::string lines[] = {
        "5,31,7,Title, active",
        "001,031,007,Window frame",
        "1,300,7, padded description that is longer than forty characters",
        "0,0,0,",
        "255,255,255,x",
    };
    // The first read may lose something, as 300 becomes 44 and long text is cut. From then on
    // nothing may change: "1,300,7,..." is written as "001,044,007,...", which reads and writes
    // back as itself.
    for (const std::string& line : lines) {
        ElementLine first;
        ASSERT_TRUE(kromat03::decode_style_line(line, first)) << line;
        const std::string written = kromat03::encode_style_line(first);
        ElementLine second;
        ASSERT_TRUE(kromat03::decode_style_line(written, second)) << written;
        EXPECT_EQ(second.TAG, first.TAG) << line;
        EXPECT_EQ(second.COLOR, first.COLOR) << line;
        EXPECT_EQ(second.MONO, first.MONO) << line;
        EXPECT_EQ(second.DESCRIPTION.view(), first.DESCRIPTION.view()) << line;
        EXPECT_EQ(kromat03::encode_style_line(second), written) << "a second save reproduces the line";
    }
}

}  // namespace
