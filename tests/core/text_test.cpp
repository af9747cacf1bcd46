// Texts: fixed-length storage and the expression operations.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "runtime/text.h"

namespace {

// Checks fixed-length storage and the text operations, mostly through tables of cases whose
// failure messages show the input. Positions count from 1, and a result of 0 stands for "not
// found" in searches and for unusable input in number conversion. Edge cases sit beside the plain
// ones, since these functions answer odd input with a defined result rather than an error.
TEST(FixedText, StoreCutsOrPadsAndStartsAsZeroBytes) {
    rt::FixedText<5> t;
    // The length is given because a view built from the literal alone would stop at the first zero
    // byte.
    EXPECT_EQ(t.view(), std::string_view("\0\0\0\0\0", 5));
    EXPECT_TRUE(t.is_set()) << "zero bytes are not blanks";

    t = "ab";
    EXPECT_EQ(t.view(), "ab   ");
    EXPECT_EQ(t.clipped(), "ab");
    t = "abcdefgh";
    EXPECT_EQ(t.view(), "abcde");
    // An empty text still fills the storage with blanks, which, unlike the initial zero bytes,
    // count as not set.
    t = "";
    EXPECT_EQ(t.view(), "     ");
    EXPECT_FALSE(t.is_set());
}

TEST(FixedText, AssignFromAnOverlappingPartOfItself) {
    rt::FixedText<8> t;
    t = "abcdefgh";
    // The source "cdef" lies inside the target. Blanking the target before copying would destroy
    // it.
    t.ref().assign(t.view().substr(2, 4));
    EXPECT_EQ(t.view(), "cdef    ");
}

TEST(Texts, ClipAndUpperCase) {
    EXPECT_EQ(rt::clip("ab  "), "ab");
    EXPECT_EQ(rt::clip("  ab"), "  ab");
    EXPECT_EQ(rt::clip("    "), "");
    EXPECT_EQ(rt::clip(""), "");
    // Only the letters a to z change; the byte 0x82 passes through untouched.
    EXPECT_EQ(rt::upper_case("default.Sty 9\x82"), "DEFAULT.STY 9\x82");
}

struct SubstringCase {
    std::string_view s;
    int start, length;
    std::string_view expected;
};

// The result is the overlap of the requested positions with those of the text: start -3 with
// length 5 covers -3 to 1, which leaves "a". INT_MAX as both start and length would overflow an
// int sum, so the end can't be computed that way.
TEST(Texts, SubstringTakesOnlyPositionsInsideTheText) {
    const SubstringCase cases[] = {
        {"abcdef", 1, 3, "abc"},
        {"abcdef", 4, 3, "def"},
        {"abcdef", 5, 10, "ef"},
        {"abcdef", 7, 1, ""},
        {"abcdef", 0, 2, "a"},
        {"abcdef", -3, 5, "a"},
        {"abcdef", 3, 0, ""},
        {"abcdef", 3, -2, ""},
        {"", 1, 1, ""},
        {"abcdef", INT_MAX, INT_MAX, ""},
        {"abcdef", INT_MIN, INT_MAX, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::substring(c.s, c.start, c.length), c.expected) << c.s << " " << c.start << " " << c.length;
}

TEST(Texts, CentreDropsOuterBlanksAndGivesTheOddBlankToTheRight) {
    EXPECT_EQ(rt::centre("ab", 6), "  ab  ");
    // Three blanks remain, one to the left and two to the right.
    EXPECT_EQ(rt::centre("ab", 5), " ab  ");
    EXPECT_EQ(rt::centre("   ab ", 5), " ab  ");
    EXPECT_EQ(rt::centre("a b", 5), " a b ");
    // A text wider than the field keeps its beginning.
    EXPECT_EQ(rt::centre("abcdef", 4), "abcd");
    EXPECT_EQ(rt::centre("", 3), "   ");
    EXPECT_EQ(rt::centre("    ", 2), "  ");
}

struct FindCase {
    std::string_view text, searched;
    int start, step, expected;
};

// The step sets which positions are tried: from 1 with step 2 these are 1, 3, 5, so "ab" is found
// at 3 in "xxabab" but missed at 2 and 4 in "xabab". A negative step searches backwards, step 0
// gives the same result as 1 here, and starts outside the text, such as -5 or 99, still find a
// match.
TEST(Texts, FindText) {
    const FindCase cases[] = {
        {",", "5,31,7,x", 1, 1, 2}, {",", "5,31,7,x", 3, 1, 5}, {",", "5,31,7,x", 2, 1, 2}, {",", "5,31,7,x", 8, 1, 0},
        {",", "531", 1, 1, 0},      {",", "", 1, 1, 0},         {"", "abc", 1, 1, 0},       {"bc", "abcbc", 1, 1, 2},
        {"bc", "abcbc", 3, 1, 4},   {"bc", "abcbc", -5, 1, 2},  {"ab", "xxabab", 1, 2, 3},  {"ab", "xabab", 1, 2, 0},
        {"b", "abcb", 4, -1, 4},    {"b", "abcb", 3, -1, 2},    {"b", "abcb", 99, -1, 4},   {"b", "abcb", 1, 0, 2},
        {"abcd", "abc", 1, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::find_text(c.text, c.searched, c.start, c.step), c.expected)
            << "'" << c.text << "' in '" << c.searched << "' from " << c.start << " step " << c.step;
}

TEST(Texts, CompareIgnoresTrailingBlanksOnly) {
    EXPECT_EQ(rt::compare_texts("abc", "abc   "), 0);
    EXPECT_EQ(rt::compare_texts("", "   "), 0);
    EXPECT_LT(rt::compare_texts("abc", "abd"), 0);
    EXPECT_GT(rt::compare_texts("abd", "abc  "), 0);
    EXPECT_NE(rt::compare_texts(" abc", "abc"), 0);
    EXPECT_LT(rt::compare_texts("ab", "abc"), 0);
    // 0x82 is 130 and "~" is 126; as signed characters the first would be -126 and sort lower.
    EXPECT_GT(rt::compare_texts("a\x82", "a~"), 0) << "bytes compare unsigned";
    EXPECT_TRUE(rt::text_is_set("  x "));
    EXPECT_FALSE(rt::text_is_set("    "));
    EXPECT_FALSE(rt::text_is_set(""));
}

struct NumberCase {
    std::string_view text;
    std::int32_t expected;
};

// Decimals are cut towards zero, so "-3.9" gives -3. Outer blanks are allowed, but a tab, an inner
// blank or a stray letter makes the whole text 0, as does a value beyond 32 bits: "2147483648"
// gives 0 while "-2147483648" still fits.
TEST(Texts, TextToNumber) {
    const NumberCase cases[] = {
        {"0", 0},
        {"7", 7},
        {"007", 7},
        {"  31  ", 31},
        {"255", 255},
        {"+12", 12},
        {"-12", -12},
        {" -5 ", -5},
        {"3.7", 3},
        {"-3.9", -3},
        {".5", 0},
        {"12.", 12},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"12a", 0},
        {"1 2", 0},
        {"- 5", 0},
        {"+", 0},
        {".", 0},
        {"1.2.3", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 0},
        {"99999999999999999999", 0},
        {"\t5", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::text_to_number(c.text), c.expected) << "'" << c.text << "'";
}

struct PictureCase {
    std::int32_t n;
    std::string_view picture, expected;
};

// A "p###p" picture pads with zeros and has no place for a sign, so -1 fails as 1000 does. In "n3"
// the minus takes one of the three places: -99 fits, -100 becomes "###". Pictures without a usable
// width, such as "n0" or "x", give the plain number.
TEST(Texts, NumbersAndPictures) {
    const PictureCase cases[] = {
        {7, "p###p", "007"},    {255, "p###p", "255"}, {0, "p###p", "000"},      {999, "p###p", "999"},
        {1000, "p###p", "###"}, {-1, "p###p", "###"},  {42, "p#####p", "00042"}, {7, "n3", "  7"},
        {300, "n3", "300"},     {-5, "n3", " -5"},     {-99, "n3", "-99"},       {1000, "n3", "###"},
        {-100, "n3", "###"},    {12, "n5", "   12"},   {-12, "", "-12"},         {12, "x", "12"},
        {12, "n", "12"},        {12, "n0", "12"},      {INT32_MIN, "n3", "###"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::formatted(c.n, c.picture), c.expected) << c.n << " " << c.picture;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
    // literal would not have type int.
    EXPECT_EQ(rt::number_text(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(rt::number_text(0), "0");
}

}  // namespace
