// Queues: entries through the line record, keyed by the queue control block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/errors.h"
#include "runtime/queues.h"
#include "test_image.h"

namespace {

// Drives queues the way a program does, through one shared line record: add, insert and put take
// their text from it, and get writes an entry back into it. The entry helper reads stored entries
// directly, so checks leave the line as it is. The control block names the line by address, so the
// image is attached before the queue is used and detached only after the queue is freed.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override { rt::ProgramMemory::attach(core_test::image_of(b)); }
    void TearDown() override {
        rt::queue_free(b.queue);
        rt::ProgramMemory::detach();
    }
    void set_line(std::string_view s) {
        // The assertion leaves only this helper, which skips the copy; the calling test goes on.
        ASSERT_EQ(s.size(), sizeof b.line);
        std::memcpy(b.line, s.data(), s.size());
    }
    std::string line() const { return std::string(reinterpret_cast<const char*>(b.line), sizeof b.line); }
    // A missing entry comes back as an empty string, since queue_entry then gives an empty range.
    std::string entry(int i) {
        auto e = rt::queue_entry(b.queue, i);
        return std::string(e.begin(), e.end());
    }
    void add(std::string_view s) {
        set_line(s);
        rt::queue_add(b.queue);
    }

    // The attached image points into this member, so it has to stay in place until TearDown
    // detaches.
    core_test::TestBlock b = core_test::make_block();
};

TEST_F(QueueTest, AddGetPutCountFree) {
    EXPECT_EQ(rt::queue_count(b.queue), 0);
    add("first ");
    add("second");
    add("third ");
    EXPECT_EQ(rt::queue_count(b.queue), 3);
    EXPECT_EQ(rt::error_code(), 0);

    // Overwrites the line, which still holds the last text added, so that only the get can bring
    // "second" back.
    set_line("xxxxxx");
    rt::queue_get(b.queue, 2);
    EXPECT_EQ(rt::error_code(), 0);
    EXPECT_EQ(line(), "second");

    // Put takes no position: it writes to the entry last read, here the second.
    set_line("SECOND");
    rt::queue_put(b.queue);
    EXPECT_EQ(rt::error_code(), 0);
    EXPECT_EQ(entry(1), "first ");
    EXPECT_EQ(entry(2), "SECOND");
    EXPECT_EQ(entry(3), "third ");

    // The queue keeps copies: changing the line record changes no entry.
    set_line("zzzzzz");
    EXPECT_EQ(entry(2), "SECOND");

    rt::queue_free(b.queue);
    EXPECT_EQ(rt::queue_count(b.queue), 0);
    EXPECT_TRUE(rt::queue_entry(b.queue, 1).empty());
}

TEST_F(QueueTest, MissingEntriesSetTheErrorAndChangeNothing) {
    add("only  ");
    // Positions start at 1, so 0 and -1 lie below the single entry and 2 lies just past it.
    for (int missing : {0, -1, 2, 1000}) {
        // Clearing on each pass makes sure the code seen below comes from this get.
        rt::clear_error();
        set_line("keepme");
        rt::queue_get(b.queue, missing);
        EXPECT_EQ(rt::error_code(), rt::err::entry_not_found) << missing;
        EXPECT_NE(rt::error_text().find(std::to_string(missing)), std::string::npos) << rt::error_text();
        EXPECT_EQ(line(), "keepme") << missing;
        EXPECT_TRUE(rt::queue_entry(b.queue, missing).empty());
    }
    EXPECT_EQ(rt::queue_count(b.queue), 1);

    // Put with no entry read, and after the entry read was deleted.
    rt::queue_put(b.queue);
    EXPECT_EQ(rt::error_code(), rt::err::entry_not_found);
    rt::queue_get(b.queue, 1);
    rt::queue_delete(b.queue, 1);
    rt::queue_put(b.queue);
    EXPECT_EQ(rt::error_code(), rt::err::entry_not_found);
    EXPECT_EQ(rt::queue_count(b.queue), 0);

    // A later success clears the error.
    add("again ");
    EXPECT_EQ(rt::error_code(), 0);
}

TEST_F(QueueTest, InsertAndDeleteKeepTheEntryLastRead) {
    add("aaaaaa");
    add("cccccc");
    rt::queue_get(b.queue, 2);  // cccccc
    set_line("bbbbbb");
    // The entry last read moves from position 2 to 3, and put must follow it.
    rt::queue_insert(b.queue, 2);  // before cccccc
    EXPECT_EQ(entry(2), "bbbbbb");
    EXPECT_EQ(entry(3), "cccccc");
    set_line("CCCCCC");
    rt::queue_put(b.queue);
    EXPECT_EQ(entry(3), "CCCCCC") << "put still writes the entry read before the insert";

    // Deleting entry 1 moves the entry last read from 3 down to 2.
    rt::queue_get(b.queue, 3);
    rt::queue_delete(b.queue, 1);
    set_line("cCcCcC");
    rt::queue_put(b.queue);
    EXPECT_EQ(entry(2), "cCcCcC");
    EXPECT_EQ(entry(1), "bbbbbb");

    set_line("zzzzzz");
    rt::queue_insert(b.queue, 3);  // count + 1 appends
    EXPECT_EQ(entry(3), "zzzzzz");
    // With three entries the last valid insert position is 4, so 5 fails.
    rt::queue_insert(b.queue, 5);
    EXPECT_EQ(rt::error_code(), rt::err::entry_not_found);
    // Position 4 would do for an insert, but delete needs an entry that exists.
    rt::queue_delete(b.queue, 4);
    EXPECT_EQ(rt::error_code(), rt::err::entry_not_found);
    EXPECT_EQ(rt::queue_count(b.queue), 3);
}

TEST_F(QueueTest, QueuesAreKeptApartByTheirControlBlocks) {
    // Both blocks hold the same line address, so the adds store the same text, yet the counts must
    // stay separate.
    rt::QueueControlBlock second = b.queue;  // same line record, a control block of its own
    add("queue1");
    rt::queue_add(second);
    rt::queue_add(second);
    EXPECT_EQ(rt::queue_count(b.queue), 1);
    EXPECT_EQ(rt::queue_count(second), 2);
    // TearDown frees only the fixture's own queue, so this one is freed here.
    rt::queue_free(second);
    EXPECT_EQ(rt::queue_count(b.queue), 1);
}

}  // namespace
