// The writer's pool encoding and item placement, checked on the bytes it produces.
#include <gtest/gtest.h>

#include "record_fixtures.h"

namespace {

using namespace screens_test;

// The pool entry the writer makes for one text.
Bytes pool_entry_of(const std::string& text) {
    screens::ScreenWriter w;
    w.window(1, 80, {}, 0x70);
    w.text({1, 1}, text);
    const Bytes b = bytes_of(w.bytes());
    return Bytes(b.begin() + std::ptrdiff_t(4 + word(b, 2)), b.end());
}

TEST(ScreenWriter, PoolStringsEncodeLongRunsAsRunsAndShortOnesLiterally) {
    struct Case {
        std::string text;
        Bytes entry;
    };
    const Case cases[] = {
        {"ab", {0x02, 'a', 'b'}},
        {"aab", {0x03, 'a', 'a', 'b'}},
        {"aaab", {0x04, 'a', 'a', 'a', 'b'}},  // a run of three gains nothing
        {"aaaab", {0x05, 0x01, 0x04, 'a', 'b'}},
        {std::string(24, ' '), {0x18, 0x01, 0x18, ' '}},
        {"x" + std::string(37, '\xDF') + "x", {0x27, 'x', 0x01, 0x25, 0xDF, 'x'}},
        {"a\x01"
         "b",
         {0x03, 'a', 0x01, 0x01, 0x01, 'b'}},  // the run byte can only stand in a run
        {"", {0x00}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pool_entry_of(c.text), c.entry) << c.text;
        // What the writer encodes, the reader decodes back.
        screens::ScreenWriter w;
        w.window(1, 80, {}, 0x70);
        w.text({1, 1}, c.text);
        const Decoded d = decode(w.bytes());
        ASSERT_TRUE(d.model) << d.error;
        std::string laid;
        for (std::size_t i = 0; i < c.text.size(); ++i) laid.push_back(char(d.model->at(1, 1 + int(i)).ch));
        EXPECT_EQ(laid, c.text);
    }
}

TEST(ScreenWriter, OnlyFieldsOnThePreviousItemsRowLeaveTheRowItemOut) {
    screens::ScreenWriter w;
    w.window(10, 40, {}, 0x70);
    w.text({2, 1}, "a");
    w.text({2, 5}, "b");                                 // a text always carries both
    w.paint({2, 9}, 1, 1, 0x71);                         // so does a paint
    w.data_field({2, 12}, 0x0040, "s2", 2);              // same row: column only
    w.button({2, 20}, 0, "c", false, std::nullopt, {});  // same row: column only
    w.button({3, 20}, 0, "d", false, std::nullopt, {});  // new row: both
    const Bytes b = bytes_of(w.bytes());
    EXPECT_LT(find_bytes(b, {0x70, 2, 0x71, 5, 0x68}), b.size());
    EXPECT_LT(find_bytes(b, {0x70, 2, 0x71, 9, 0x67}), b.size());
    EXPECT_LT(find_bytes(b, {0x8A, 0x71, 0x71, 12, 0x61}), b.size());
    EXPECT_LT(find_bytes(b, {0xFE, 0x71, 20, 0xAD}), b.size());
    EXPECT_LT(find_bytes(b, {0x00, 0x70, 3, 0x71, 20, 0xAD}), b.size());
}

}  // namespace
