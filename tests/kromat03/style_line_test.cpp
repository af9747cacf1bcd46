// Style file lines: decoding one record into an element, encoding an element.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kromat03/style_line.h"
#include "style_line_cases.h"

namespace {

using kromats::ElementLine;
using style_line_cases::pad;
using style_line_cases::ReadCase;

// FIFTH is not set here, so a test that cares about it has to assign it afterwards.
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
    // No data line in the case tables expects 9 in a number field, so a field the reader failed to
    // set would show up too, not only a skipped line that was written to.
    ElementLine e = element(9, 9, 9, "untouched");
    e.FIFTH = rt::U16(0xBEEF);
    return e;
}

TEST(StyleLine, ReadingOneRecord) {
    for (const ReadCase& c : style_line_cases::one_record_cases()) {
        ElementLine e = sentinel();
        // The assertion ends the whole test at the first wrong answer, because the checks below
        // depend on which kind of line it was.
        ASSERT_EQ(kromat03::decode_style_line(c.line, e), c.data) << c.what;
        if (!c.data) {
            // The zeros and the empty text in the table are only fillers for a skipped line; the
            // element is compared with the sentinel instead.
            EXPECT_EQ(e.TAG, 9) << c.what;
            EXPECT_EQ(e.DESCRIPTION.clipped(), "untouched") << c.what;
            continue;
        }
        EXPECT_EQ(e.TAG, c.tag) << c.what;
        EXPECT_EQ(e.COLOR, c.colour) << c.what;
        EXPECT_EQ(e.MONO, c.mono) << c.what;
        EXPECT_EQ(std::string(e.DESCRIPTION.view()), c.description) << c.what;
        EXPECT_EQ(e.FIFTH.get(), 0xBEEF) << c.what << ": the fifth field is not the line's";
    }
}

TEST(StyleLine, FewerThanThreeCommasFieldsComeFromTheSearchesAsTheyStand) {
    for (const ReadCase& c : style_line_cases::fewer_commas_cases()) {
        ElementLine e = sentinel();
        ASSERT_TRUE(kromat03::decode_style_line(c.line, e)) << c.what;
        // For "5,31,7" the commas are at 2 and 5 and the third search gives 0: tag is "5", colour
        // is "31", mono would run from 6 to -1 and is empty, and the description starts at 1 with
        // the whole line.
        EXPECT_EQ(e.TAG, c.tag) << c.what;
        EXPECT_EQ(e.COLOR, c.colour) << c.what;
        EXPECT_EQ(e.MONO, c.mono) << c.what;
        EXPECT_EQ(std::string(e.DESCRIPTION.view()), c.description) << c.what;
    }
}

TEST(StyleLine, DescriptionStopsAtTheRecordEnd) {
    // Third comma at position 79: one character of description is inside the record.
    const std::string line = "1,2,3" + std::string(73, ' ') + ",Zqqqq";
    // find counts from 0, so 78 is position 79, and the Z after it is position 80, the record's
    // last. Starting at 5 passes over the first two commas.
    ASSERT_EQ(line.find(',', 5), 78u);
    ElementLine e;
    ASSERT_TRUE(kromat03::decode_style_line(line, e));
    EXPECT_EQ(e.MONO, 3);
    EXPECT_EQ(e.DESCRIPTION.view(), pad("Z", 40));
    // Third comma as the record's last character: an empty description.
    ASSERT_TRUE(kromat03::decode_style_line("1,2,3" + std::string(74, ' ') + ",Zqqqq", e));
    // The element is reused, so the Z of the first decode must be overwritten with blanks.
    EXPECT_EQ(e.DESCRIPTION.view(), pad("", 40));
}

TEST(StyleLine, WritingOneElement) {
    // The bytes come out in decimal, 0x1F as 031. Numbers and commas take 12 characters and the
    // description 40, which leaves 28 blanks up to 80.
    EXPECT_EQ(kromat03::encode_style_line(element(1, 0x1F, 0x07, "Window frame")),
              pad("001,031,007," + pad("Window frame", 40), 80));
    EXPECT_EQ(kromat03::encode_style_line(element(255, 0, 128, " lead")), pad("255,000,128, lead", 80));
    const std::string forty(40, 'd');
    const std::string written = kromat03::encode_style_line(element(7, 7, 7, forty));
    EXPECT_EQ(written.size(), 80u);
    EXPECT_EQ(written, pad("007,007,007," + forty, 80));
}

TEST(StyleLine, EveryByteIsWrittenInThreeDigitsAndNothingElseOfTheElement) {
    std::string description(40, ' ');
    for (std::size_t i = 0; i + 1 < description.size(); ++i) description[i] = char('A' + i % 26);
    for (int n = 0; n < 256; ++n) {
        // Each field runs through all 256 values. The tag never equals the other two, and colour
        // and mono meet only at n = 127 (both 128) and n = 255 (both 0), so exchanged fields are
        // noticed.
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
    for (const std::string& line : lines) {
        ElementLine first;
        ASSERT_TRUE(kromat03::decode_style_line(line, first)) << line;
        // The written line may differ from the one read: 300 comes back as 044, and a long
        // description is cut to 40. So the two elements are compared, not the texts.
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
