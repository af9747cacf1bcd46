// Records that break the format are refused with a message that names the fault, and the
// reader never reads past a record's end (run under AddressSanitizer).
#include <gtest/gtest.h>

#include <functional>

#include "record_fixtures.h"
#include "six_records.h"

namespace {

using namespace screens_test;

// A record with a data field, a list and a repeat group, for the damage cases.
Bytes small_record() {
    // The damage cases find their places by the bytes these calls write, so a change to a
    // position, flag, size or text here can move or break them.
    screens::ScreenWriter w;
    w.window(6, 30, {0xA0}, 0x70);
    w.repeat(2, 1);
    // Six characters give the text item a length byte of 6, found later as 0x68 0x06. Its pool
    // entry is the first one, so the entry's length byte is the first byte of the pool.
    w.text({2, 1}, "||||||", 0x71);
    w.end_repeat();
    // The picture takes 8 columns and the variable 10, so lowering the variable's size to 7 is
    // enough to make the picture too wide.
    w.data_field({2, 3}, 0x0040, "s8", 10, {0x7E, 0x07, 0x78});
    w.list({3, 3}, 0x0002, 2, 10, 0, false, {0x30, 0x0F, 0x78});
    // The button is the last item, so its text is the last pool entry: a length byte of 5 and five
    // characters. The cases that cut or alter the final 6 bytes count on this.
    w.button({5, 3}, 0, " &OK ", true, 257, {0x17, 0x47, 0x18, 0x1F, 0x4F});
    return bytes_of(w.bytes());
}

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
    // A fragment is enough, but it should belong to one fault, so that a refusal for another
    // reason does not pass.
    const char* message;  // part of the expected refusal
};

TEST(MalformedRecords, AreRefusedWithAClearMessage) {
    const Bytes valid = small_record();
    // The undamaged record must decode, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(decode(valid).model) << decode(valid).error;
    const std::size_t stream = word(valid, 2);
    // The stream follows a header of 4 bytes and the pool follows the stream, so pool - 1 is the
    // stream's last byte, its end code.
    const std::size_t pool = 4 + stream;
    const std::size_t field = find_bytes(valid, {0x61, 0x40, 0x00});
    const std::size_t variable = find_bytes(valid, {0x83, 0x12});
    const std::size_t button = find_bytes(valid, {0xAD});
    // find_bytes returns the record's size when it finds nothing, so this also proves that the
    // button's code was found, and within the stream.
    ASSERT_LT(button, pool);

    // Offsets are captured from the valid record and hold because every case starts from a fresh
    // copy. A case that inserts or removes stream bytes must keep the stated length in step, or
    // the pool would be looked for in the wrong place and another fault reported first.
    const Damage cases[] = {
        {"header cut short", [](Bytes& b) { b.resize(3); }, "truncated"},
        {"stream longer than the record", [&](Bytes& b) { set_word(b, 2, b.size()); }, "truncated"},
        {"empty stream", [](Bytes& b) { set_word(b, 2, 0); }, "empty item stream"},
        {"unknown code", [&](Bytes& b) { b[field] = 0x55; }, "unknown item code 0x55"},
        {"operand past the stream's end", [&](Bytes& b) { set_word(b, 2, button + 3 - 4); }, "operand bytes"},
        {"stream closed before its stated length",
         [&](Bytes& b) {
             // The first zero inserted ends the stream while two more bytes are still stated to
             // belong to it.
             b.insert(b.begin() + std::ptrdiff_t(pool - 1), {0x00, 0x00});
             set_word(b, 2, stream + 2);
         },
         "closes here"},
        {"repeat group left open",
         [&](Bytes& b) {
             // The old end code now closes this new group, so nothing is left to end the stream
             // itself.
             b.insert(b.begin() + std::ptrdiff_t(pool - 1), {0x66, 0x01, 0x01});
             set_word(b, 2, stream + 3);
         },
         "unbalanced repeat groups"},
        {"window not first", [](Bytes& b) { b[4] = 0x70; }, "begin with a window"},
        {"window larger than the display", [](Bytes& b) { b[5] = 26; }, "does not fit"},
        {"no end code", [&](Bytes& b) { b[pool - 1] = 0xA9; }, "without its end code"},
        {"data field without its variable", [&](Bytes& b) { b[variable] = 0x8A; }, "followed by its variable"},
        {"variable of another type", [&](Bytes& b) { b[variable + 1] = 0x04; }, "not a text"},
        {"picture wider than its variable", [&](Bytes& b) { b[variable + 2] = 7; }, "wider than its variable"},
        {"string placeholder damaged", [&](Bytes& b) { b[field + 4] = 0x00; }, "string placeholder"},
        {"variable placeholder damaged", [&](Bytes& b) { b[variable + 10] = 0xFF; }, "variable placeholder"},
        {"key after a text", [&](Bytes& b) { b[button] = 0xB9; }, "does not follow a button"},
        {"field outside the window", [&](Bytes& b) { b[button - 1] = 28; }, "outside the window"},
        {"field inside a repeat group",
         [&](Bytes& b) {
             // This is the zero that closes the group, right after the text's colour item. It is
             // taken out here and put back in front of the end code, so the group now encloses the
             // data field, the list and the button. One byte leaves and one enters, so the stated
             // length stays right.
             const std::size_t end_of_group = find_bytes(b, {0x8A, 0x71, 0x00}) + 2;
             b.erase(b.begin() + std::ptrdiff_t(end_of_group));
             b.insert(b.begin() + std::ptrdiff_t(pool - 2), 0x00);
         },
         "inside a repeat group"},
        {"repeat groups nested too deep",
         [&](Bytes& b) {
             Bytes nest;
             // Nine groups are opened and then closed by nine zeros, 36 bytes in all, so they are
             // balanced and only their depth is at fault.
             for (int i = 0; i < 9; ++i) nest.insert(nest.end(), {0x66, 0x01, 0x01});
             nest.insert(nest.end(), 9, 0x00);
             b.insert(b.begin() + std::ptrdiff_t(pool - 1), nest.begin(), nest.end());
             set_word(b, 2, stream + nest.size());
         },
         "nested deeper"},
        {"repeat groups whose counts multiply beyond any window",
         [&](Bytes& b) {
             // Three nested groups of 255 rounds would run the innermost item 255 * 255 * 255 =
             // 16,581,375 times. Only 14 bytes are needed to ask for that, so the reader has to
             // limit the total and not just each count.
             const Bytes nest{0x66, 0xFF, 0x00, 0x66, 0xFF, 0x00, 0x66, 0xFF, 0x00, 0x70, 0x01, 0x00, 0x00, 0x00};
             b.insert(b.begin() + std::ptrdiff_t(pool - 1), nest.begin(), nest.end());
             set_word(b, 2, stream + nest.size());
             set_word(b, 0, word(b, 0) + nest.size());
         },
         "lay more than"},
        {"text length wrong inside a group of count 0",
         [&](Bytes& b) {
             // A group of count 0 lays nothing, yet the text inside it must still be compared with
             // its pool entry.
             b[find_bytes(b, {0x66, 0x02, 0x01}) + 1] = 0;
             b[find_bytes(b, {0x68, 0x06}) + 1] = 5;
         },
         "differs from its pool entry"},
        {"too many colour items",
         [&](Bytes& b) {
             // The button already has its five colours, so this item would be a sixth.
             b.insert(b.begin() + std::ptrdiff_t(pool - 1), {0x8A, 0x11});
             set_word(b, 2, stream + 2);
         },
         "more colour items"},
        {"partial colour slots",
         [&](Bytes& b) {
             // A colour item takes two bytes, so the last two are the 4 bytes before the end code.
             // Removing them leaves the button with three of its five colours.
             const std::size_t last_colours = pool - 1 - 4;  // the button's last two colour items
             b.erase(b.begin() + std::ptrdiff_t(last_colours), b.begin() + std::ptrdiff_t(last_colours + 4));
             set_word(b, 2, stream - 4);
         },
         "it takes 0 or 5"},
        {"pool entry decoding to more than its length", [&](Bytes& b) { b[pool] = 5; }, "more than its length"},
        {"pool entry decoding to fewer than its length", [](Bytes& b) { b[b.size() - 6] = 9; },
         "before the record ends"},
        {"fewer pool entries than placeholders", [](Bytes& b) { b.erase(b.end() - 6, b.end()); }, "pool entries"},
        {"bytes after the last pool entry", [](Bytes& b) { b.push_back(' '); }, "follow the last pool entry"},
        {"expanded size wrong", [](Bytes& b) { set_word(b, 0, word(b, 0) + 1); }, "expanded size"},
        {"text length differs from its pool entry",
         [&](Bytes& b) {
             b[find_bytes(b, {0x68, 0x06}) + 1] = 5;
         },
         "differs from its pool entry"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = valid;
        c.apply(b);
        const Decoded d = decode(b);
        EXPECT_FALSE(d.model);
        EXPECT_NE(d.error.find(c.message), std::string::npos) << d.error;
        // Searching backwards from position 0 can only match at the very start, so this tests that
        // the message begins with the prefix.
        EXPECT_EQ(d.error.rfind("screen definition refused: ", 0), 0u) << d.error;
    }
}

TEST(MalformedRecords, EveryPrefixOfEveryRecordIsRefused) {
    for (const NamedRecord& r : six_records) {
        SCOPED_TRACE(std::string(r.name));
        ASSERT_TRUE(decode(r.bytes).model);
        // The full length is left out because it decodes. For catalog_list, with 283 bytes, the
        // prefixes tried are 0 to 282 bytes long.
        for (std::size_t n = 0; n < r.bytes.size(); ++n) {
            // A heap copy of exactly n bytes, so a read past its end is caught.
            const Bytes prefix(r.bytes.begin(), r.bytes.begin() + std::ptrdiff_t(n));
            const Decoded d = decode(prefix);
            ASSERT_FALSE(d.model) << "prefix of " << n << " bytes accepted";
            ASSERT_FALSE(d.error.empty()) << n;
        }
    }
}

// Single damaged bytes anywhere: the reader may accept or refuse, but what it accepts
// stays consistent and inside the window, and nothing is read out of bounds.
TEST(MalformedRecords, SingleDamagedBytesNeverBreakTheReader) {
    // Several of these mean something to the reader: 0x00 closes a group or the stream, 0x66 opens
    // a repeat group, 0x8A starts a colour item and 0x01 starts a run in the pool.
    const std::uint8_t replacements[] = {0x00, 0x01, 0x66, 0x8A, 0xFF, 0xFE};
    for (const NamedRecord& r : six_records) {
        SCOPED_TRACE(std::string(r.name));
        const Bytes valid = bytes_of(r.bytes);
        // The grid's 8157 bytes mostly repeat two patterns (gap paints, cells); its damaged
        // windows take the header and first paints, the frame and first cells, the last
        // items and the end of the stream, and the pool's last entries.
        auto damaged = [&](std::size_t i) {
            // Only the grid is longer than this; the next largest record, element_list, has 714
            // bytes and is damaged at every position.
            if (valid.size() < 1000) return true;
            // For the grid this is 4 + 7573 = 7577. The four ranges below then select 120 + 230 +
            // 160 + 150 = 660 positions.
            const std::size_t stream_end = 4 + word(valid, 2);
            return i < 120 || (i >= 2020 && i < 2250) || (i + 120 >= stream_end && i < stream_end + 40) ||
                   i + 150 >= valid.size();
        };
        std::vector<std::size_t> positions;
        for (std::size_t i = 0; i < valid.size(); ++i)
            if (damaged(i)) positions.push_back(i);
        for (std::size_t at : positions)
            for (std::uint8_t v : replacements) {
                Bytes b = valid;
                // Writing the value that is already there would only decode the valid record
                // again.
                if (b[at] == v) continue;
                b[at] = v;
                const Decoded d = decode(b);
                // A refusal is a good outcome as long as it gives a reason; the checks below are
                // for records still accepted.
                if (!d.model) {
                    ASSERT_FALSE(d.error.empty());
                    continue;
                }
                const screens::ScreenModel& m = *d.model;
                ASSERT_EQ(m.cells.size(), std::size_t(m.height * m.width));
                for (const screens::Field& f : m.fields) {
                    ASSERT_GE(f.row, 1);
                    ASSERT_GE(f.column, 1);
                    // Rows count from 1 and both ends are included, so a field on row 5 with
                    // height 1 ends on row 5.
                    ASSERT_LE(f.row + f.height - 1, m.height);
                    ASSERT_LE(f.column + f.width - 1, m.width);
                }
                // Field numbers start at 1, and code that looks up a slot's field subtracts 1 from
                // this number.
                for (const screens::BindingSlot& s : m.bindings) ASSERT_GE(s.field, 1);
            }
    }
}

}  // namespace
