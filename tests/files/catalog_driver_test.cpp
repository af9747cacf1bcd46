// The indexed-file driver through its entry, with the program's control block layout.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver_blocks.h"

namespace files_test {
namespace {

using namespace rt;

// Drives the catalog functions through catalog() and checks the code, the result and the record
// buffer that each call leaves. Most tests start with make_catalog(), which leaves the catalog
// open, and walk it with names_along_key(). The control block and its buffers are shared by
// successive calls: put() fills the record, a seek or a read replaces it, and updates and deletes
// act on the record made current before. Where a change has to last, the test closes and reopens
// the catalog before looking again.
class CatalogDriver : public DriverTest {
protected:
    // A fresh catalog open in the normal mode, holding the given names.
    void make_catalog(std::initializer_list<const char*> names) {
        // create() does not open the catalog, so the open must follow. The record added last stays
        // the current one when the helper returns.
        ASSERT_EQ(catalog(fn::create), 0);
        ASSERT_EQ(open_catalog(), 0);
        for (const char* n : names) {
            put(n, std::string("about ") + n);
            ASSERT_EQ(catalog(fn::add_record), 0) << n;
        }
    }
    std::vector<std::string> names_along_key() {
        std::vector<std::string> names;
        for (std::uint16_t code = catalog(fn::key_first); code == 0; code = catalog(fn::key_next)) {
            names.push_back(record_name());
        }
        // Tells the end of the key from a failure: a walk stopped by some other error would
        // otherwise pass as a short list.
        EXPECT_EQ(error_code(), err::no_record);
        return names;
    }
};

TEST_F(CatalogDriver, MissingCatalogIsCreatedEmptyAndOpens) {
    EXPECT_EQ(open_catalog(), err::file_not_found);
    EXPECT_EQ(error_file(), "COLORS");
    EXPECT_FALSE(error_text().empty());
    // Zero here also shows that the failed open did not create the file, or this would report
    // file_exists.
    EXPECT_EQ(catalog(fn::create), 0);
    EXPECT_TRUE(workspace_.exists("COLORS"));
    EXPECT_EQ(open_catalog(), 0);
    EXPECT_EQ(catalog(fn::record_count), 0);
    EXPECT_EQ(result_.value, 0u);
    EXPECT_EQ(catalog(fn::key_first), err::no_record);
    catalog(fn::key_position);
    EXPECT_EQ(result_.text, "");
}

TEST_F(CatalogDriver, CreateNeverReplacesAnExistingCatalog) {
    make_catalog({"BLUE"});
    EXPECT_EQ(catalog(fn::close), 0);
    // Refused even though the catalog is closed; the count of 1 after the reopen shows that the
    // record is still there.
    EXPECT_EQ(catalog(fn::create), err::file_exists);
    EXPECT_EQ(open_catalog(), 0);
    EXPECT_EQ(catalog(fn::record_count), 0);
    EXPECT_EQ(result_.value, 1u);
}

TEST_F(CatalogDriver, RecordsComeBackInKeyOrderIgnoringCaseAndSurviveReopen) {
    make_catalog({"red", "BLUE", "Green", "amber", "DEFAULT"});
    EXPECT_EQ(names_along_key(), (std::vector<std::string>{"amber", "BLUE", "DEFAULT", "Green", "red"}));
    ASSERT_EQ(catalog(fn::close), 0);
    ASSERT_EQ(open_catalog(), 0);
    // The same order after a reopen, with the names still in the case in which they were added.
    EXPECT_EQ(names_along_key(), (std::vector<std::string>{"amber", "BLUE", "DEFAULT", "Green", "red"}));
    catalog(fn::record_count);
    EXPECT_EQ(result_.value, 5u);
    ASSERT_EQ(catalog(fn::key_last), 0);
    EXPECT_EQ(record_name(), "red");
    EXPECT_EQ(record_description(), "about red");
    // key_last has already read "red" into the buffer, so the list starts with it and the loop
    // adds what lies before it.
    std::vector<std::string> backwards{record_name()};
    while (catalog(fn::key_previous) == 0) backwards.push_back(record_name());
    EXPECT_EQ(backwards, (std::vector<std::string>{"red", "Green", "DEFAULT", "BLUE", "amber"}));
}

TEST_F(CatalogDriver, DuplicateKeysAreRefusedWithoutWriting) {
    make_catalog({"BLUE", "RED"});
    // An add appends to the data file, so an unchanged size shows that a refused one wrote
    // nothing.
    auto size_before = std::filesystem::file_size("COLORS");
    struct Case {
        const char* name;
    };
    // Case and trailing spaces make no difference to the key, so all four collide with BLUE or
    // RED.
    for (Case c : {Case{"BLUE"}, Case{"blue"}, Case{"Blue    "}, Case{"red"}}) {
        put(c.name, "other");
        EXPECT_EQ(catalog(fn::add_record), err::duplicate_key) << c.name;
        catalog(fn::duplicate_check);
        EXPECT_NE(result_.value, 0u) << c.name;
    }
    EXPECT_EQ(std::filesystem::file_size("COLORS"), size_before);
    put("GREEN");
    EXPECT_EQ(catalog(fn::duplicate_check), 0);
    EXPECT_EQ(result_.value, 0u);
    catalog(fn::record_count);
    EXPECT_EQ(result_.value, 2u);
}

TEST_F(CatalogDriver, UpdateWritesOverTheCurrentRecordAndMayChangeItsKey) {
    make_catalog({"BLUE", "RED", "GREEN"});
    put("RED");
    ASSERT_EQ(catalog(fn::key_seek), 0);
    // The key stays the same, and the record being updated must not count as a duplicate of
    // itself.
    put("RED", "a new description");
    EXPECT_EQ(catalog(fn::update_record), 0);
    put("GREEN", "clash");
    EXPECT_EQ(catalog(fn::update_record), err::duplicate_key);  // GREEN is another record
    // The refused update left RED current, so this one renames RED. GREEN is still in the list
    // afterwards and RED is gone.
    put("CRIMSON", "renamed");
    EXPECT_EQ(catalog(fn::update_record), 0);
    ASSERT_EQ(catalog(fn::close), 0);
    ASSERT_EQ(open_catalog(), 0);
    EXPECT_EQ(names_along_key(), (std::vector<std::string>{"BLUE", "CRIMSON", "GREEN"}));
    put("CRIMSON");
    ASSERT_EQ(catalog(fn::key_seek), 0);
    EXPECT_EQ(record_description(), "renamed");
}

TEST_F(CatalogDriver, DeleteRemovesTheCurrentRecordAndLeavesNoCurrentOne) {
    make_catalog({"BLUE", "RED", "GREEN"});
    put("green");
    ASSERT_EQ(catalog(fn::key_seek), 0);
    EXPECT_EQ(record_name(), "GREEN");
    EXPECT_EQ(catalog(fn::delete_record), 0);
    catalog(fn::key_position);
    EXPECT_EQ(result_.text, "");
    // The delete does not move on to a neighbour, so a second delete or an update has nothing to
    // act on until another record is made current.
    EXPECT_EQ(catalog(fn::delete_record), err::no_record);
    EXPECT_EQ(catalog(fn::update_record), err::no_record);
    ASSERT_EQ(catalog(fn::close), 0);
    ASSERT_EQ(open_catalog(), 0);
    EXPECT_EQ(names_along_key(), (std::vector<std::string>{"BLUE", "RED"}));
}

TEST_F(CatalogDriver, KeyPositionCountsAlongTheKeyAndAddMakesTheRecordCurrent) {
    make_catalog({"B", "D"});
    put("C");
    ASSERT_EQ(catalog(fn::add_record), 0);
    catalog(fn::key_position);
    // Positions count from 1 in key order: C was written third but stands second, between B and D.
    EXPECT_EQ(result_.text, "2");
    ASSERT_EQ(catalog(fn::key_next), 0);
    EXPECT_EQ(record_name(), "D");
    catalog(fn::key_position);
    EXPECT_EQ(result_.text, "3");
    EXPECT_EQ(catalog(fn::forget_current, {0, {}, {}}), 0);
    catalog(fn::key_position);
    EXPECT_EQ(result_.text, "");
}

TEST_F(CatalogDriver, SeekFindsTheFirstRecordAtOrAfterAKeyValue) {
    make_catalog({"AQUA", "BLUE", "RED"});
    struct Case {
        const char* seek;
        std::uint16_t code;
        const char* found;
    };
    // An empty value sorts before the other keys and finds AQUA; "BLUEX" comes just after BLUE and
    // finds RED. Nothing follows "zzz", so the buffer still holds what put() wrote.
    for (Case c : {Case{"", 0, "AQUA"}, Case{"b", 0, "BLUE"}, Case{"BLUE", 0, "BLUE"}, Case{"BLUEX", 0, "RED"},
                   Case{"zzz", err::no_record, "zzz"}}) {
        put(c.seek);
        EXPECT_EQ(catalog(fn::key_seek), c.code) << c.seek;
        EXPECT_EQ(record_name(), c.found) << c.seek;  // a miss leaves the buffer alone
    }
}

TEST_F(CatalogDriver, ReadingAtTheEndsLeavesBufferAndCurrentRecordAlone) {
    make_catalog({"AQUA", "BLUE"});
    ASSERT_EQ(catalog(fn::key_last), 0);
    EXPECT_EQ(catalog(fn::key_next), err::no_record);
    EXPECT_EQ(record_name(), "BLUE");
    catalog(fn::key_position);
    // The failed step past the end has not cleared the position: BLUE is still current, second of
    // two.
    EXPECT_EQ(result_.text, "2");
    ASSERT_EQ(catalog(fn::key_first), 0);
    EXPECT_EQ(catalog(fn::key_previous), err::no_record);
    EXPECT_EQ(record_name(), "AQUA");
}

TEST_F(CatalogDriver, FunctionsOnAClosedBlockReportNotOpen) {
    // The file exists but create() did not open it, so not_open cannot be mistaken for a missing
    // file. Even close reports it.
    ASSERT_EQ(catalog(fn::create), 0);
    for (std::uint8_t f : {fn::add_record, fn::update_record, fn::delete_record, fn::record_count, fn::key_first,
                           fn::key_next, fn::close, fn::rebuild_keys, fn::duplicate_check}) {
        EXPECT_EQ(catalog(f), err::not_open) << int(f);
        EXPECT_EQ(error_file(), "COLORS");
    }
}

TEST_F(CatalogDriver, FileNameLeavesThePendingErrorAlone) {
    EXPECT_EQ(open_catalog(), err::file_not_found);
    // The call returns the code of the failed open before it, not a zero of its own, while the
    // name still arrives in the result.
    EXPECT_EQ(catalog(fn::file_name), err::file_not_found);
    EXPECT_EQ(result_.text, "COLORS");
}

TEST_F(CatalogDriver, OpeningTheSameBlockAgainGives52AndChangesNothing) {
    make_catalog({"BLUE", "RED"});
    put("RED");
    ASSERT_EQ(catalog(fn::key_seek), 0);
    EXPECT_EQ(open_catalog(), err::already_open);
    // RED is second in key order, so 2 shows that the refused open kept the current record.
    catalog(fn::key_position);
    EXPECT_EQ(result_.text, "2");
    set_text(blocks_->catalog_name, "colors");  // the same file under another spelling
    EXPECT_EQ(open_catalog(), err::already_open);
}

TEST_F(CatalogDriver, OpeningABlockThatNowNamesAnotherFileClosesTheOldOne) {
    make_catalog({"BLUE"});
    set_text(blocks_->catalog_name, "OTHER");
    // The block still has COLORS open here; create() works from the name now in the block, and the
    // open after it is what switches files.
    ASSERT_EQ(catalog(fn::create), 0);
    ASSERT_EQ(open_catalog(), 0);
    catalog(fn::record_count);
    EXPECT_EQ(result_.value, 0u);
    // The old file was let go: another block can now have it exclusively.
    EXPECT_EQ(catalog_on(blocks_->catalog2, fn::open, {open_mode::exclusive, {}, {}}), 0);
}

TEST_F(CatalogDriver, NamesMatchWithoutCaseAndPreferAnExactMatch) {
    set_text(blocks_->catalog_name, "colors");
    make_catalog({"LOWER"});
    ASSERT_EQ(catalog(fn::close), 0);
    set_text(blocks_->catalog_name, "COLORS");
    ASSERT_EQ(open_catalog(), 0);  // reaches "colors"
    ASSERT_EQ(catalog(fn::key_first), 0);
    EXPECT_EQ(record_name(), "LOWER");
    ASSERT_EQ(catalog(fn::close), 0);
    EXPECT_FALSE(workspace_.exists("COLORS"));
    // Needs a file system that keeps "colors" and "Colors" apart. Both files of the catalog are
    // copied, so the copy opens without a rebuild.
    ASSERT_TRUE(std::filesystem::copy_file("colors", "Colors"));
    ASSERT_TRUE(std::filesystem::copy_file("colors.idx", "Colors.idx"));
    set_text(blocks_->catalog_name, "Colors");
    ASSERT_EQ(open_catalog(), 0);
    // The extra record tells the two apart: "Colors" now holds two records and "colors" one.
    put("EXACT");
    ASSERT_EQ(catalog(fn::add_record), 0);
    ASSERT_EQ(catalog(fn::close), 0);
    set_text(blocks_->catalog_name, "colors");
    ASSERT_EQ(open_catalog(), 0);
    catalog(fn::record_count);
    EXPECT_EQ(result_.value, 1u);  // "colors" itself, not its copy "Colors"
}

TEST_F(CatalogDriver, RefusedNamesAreNeverOpenedOrCreated) {
    std::filesystem::create_directory("sub");
    // The names cover path separators, the dot names, an empty name, one that is only an
    // extension, and control characters. In "CO\x7fLORS" the escape ends at L, which is not a hex
    // digit.
    for (const char* name :
         {"../COLORS", "sub/COLORS", "/tmp/COLORS", ".", "..", "", ".sty", "CO\tLORS", "CO\x7fLORS"}) {
        set_text(blocks_->catalog_name, name);
        EXPECT_EQ(catalog(fn::create), err::invalid_name) << name;
        EXPECT_EQ(open_catalog(), err::invalid_name) << name;
    }
    // The two checks look where "sub/COLORS" and "../COLORS" would have ended up.
    EXPECT_TRUE(std::filesystem::is_empty("sub"));
    EXPECT_FALSE(std::filesystem::exists(workspace_.path().parent_path() / "COLORS"));
}

TEST_F(CatalogDriver, AnOpenModeOutsideTheEncodingIsRefused) {
    // With the file in place, the refusal can come only from the mode.
    ASSERT_EQ(catalog(fn::create), 0);
    for (std::uint32_t mode : {0x03u, 0x52u, 0x122u, 0x2Au}) {
        EXPECT_EQ(open_catalog(mode), err::invalid_access) << mode;
        EXPECT_FALSE(error_text().empty());
    }
}

TEST_F(CatalogDriver, AReaderCannotChangeRecords) {
    make_catalog({"BLUE"});
    ASSERT_EQ(catalog(fn::close), 0);
    ASSERT_EQ(open_catalog(open_mode::shared_read), 0);
    put("RED");
    EXPECT_EQ(catalog(fn::add_record), err::access_denied);
    // A rebuild by a reader gives a different code from an add, and neither refusal closes the
    // block: the read below still works.
    EXPECT_EQ(catalog(fn::rebuild_keys), err::file_in_use);
    ASSERT_EQ(catalog(fn::key_first), 0);
    EXPECT_EQ(record_name(), "BLUE");
}

TEST_F(CatalogDriver, ARecordCountOnlyCountsLiveRecords) {
    make_catalog({"A", "B", "C", "D"});
    put("B");
    ASSERT_EQ(catalog(fn::key_seek), 0);
    ASSERT_EQ(catalog(fn::delete_record), 0);
    put("C");
    ASSERT_EQ(catalog(fn::key_seek), 0);
    put("E");
    // The new name takes the place of C. Six changes were made in all, four adds, a delete and
    // this update, but three records are live.
    ASSERT_EQ(catalog(fn::update_record), 0);
    catalog(fn::record_count);
    EXPECT_EQ(result_.value, 3u);
    EXPECT_EQ(names_along_key(), (std::vector<std::string>{"A", "D", "E"}));
}

}  // namespace
}  // namespace files_test
