// The steps of a file change that only show when the storage or another program
// interferes at exactly that step: a style file's new name taken by another program
// between the check and the step that gives it (a copy keeps the other's file, a rename
// is refused), a rename whose directory sync fails (undone: the file keeps its old name),
// and the cut of a catalog's damaged last change whose sync fails (reported, not taken as
// done).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "failing_calls.h"
#include "files/driver_blocks.h"
#include "support/catalog_log.h"

namespace fault_test {
namespace {

using namespace rt;
using Files = std::map<std::string, std::string>;

class NamesAndSyncs : public files_test::DriverTest {
protected:
    void TearDown() override { fail_nothing(); }
    DriverExtra new_name(const std::string& name) {
        target_ = name;
        return DriverExtra{0, {}, target_};
    }
    // Every name in the directory with its content, temporaries included.
    Files files() const {
        Files out;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            out[entry.path().filename().string()] = workspace_.read(entry.path().filename().string());
        return out;
    }
    std::string target_;
};

TEST_F(NamesAndSyncs, ACopyOntoANameTakenMeanwhileKeepsTheOtherFileAndSucceeds) {
    workspace_.write("default.sty", "001,031,007,the template\n");
    set_text(blocks_->style_name, "default.sty");
    // Another user's add copied the template under the same name a moment earlier.
    appear_before(Call::link, "NEW.sty", "001,031,007,another user's copy\n");
    EXPECT_EQ(style(fn::copy_file, new_name("NEW.sty")), err::none);
    EXPECT_EQ(error_text(), "");
    EXPECT_EQ(files(),
              (Files{{"default.sty", "001,031,007,the template\n"}, {"NEW.sty", "001,031,007,another user's copy\n"}}))
        << "the other's file as it was, no temporary";
}

TEST_F(NamesAndSyncs, ARenameOntoANameTakenMeanwhileIsRefusedAndReplacesNothing) {
    workspace_.write("BLUE.sty", "blue's own\n");
    set_text(blocks_->style_name, "BLUE.sty");
    appear_before(Call::rename, "NAVY.sty", "navy's own\n");
    EXPECT_EQ(style(fn::rename_file, new_name("NAVY.sty")), err::file_exists);
    EXPECT_EQ(error_file(), "NAVY.sty");
    EXPECT_EQ(files(), (Files{{"BLUE.sty", "blue's own\n"}, {"NAVY.sty", "navy's own\n"}}));
}

TEST_F(NamesAndSyncs, ARenameWhoseDirectorySyncFailsIsUndone) {
    for (int error : {EIO, ENOSPC}) {
        SCOPED_TRACE(error);
        for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry.path());
        workspace_.write("BLUE.sty", "blue's own\n");
        set_text(blocks_->style_name, "BLUE.sty");
        fail_calls(Call::fsync, 1, 1, error);
        EXPECT_EQ(style(fn::rename_file, new_name("NAVY.sty")), error == EIO ? err::io_error : err::disk_full);
        fail_nothing();
        EXPECT_EQ(error_file(), "BLUE.sty");
        EXPECT_EQ(files(), (Files{{"BLUE.sty", "blue's own\n"}})) << "under its old name only";
    }
}

TEST_F(NamesAndSyncs, TheCutOfADamagedLastChangeWhoseSyncFailsIsReportedNotDone) {
    std::vector<std::string> records;
    for (const char* name : {"BLUE    ", "RED     "}) records.push_back(name + std::string(25, 'd'));
    ASSERT_TRUE(test_support::write_catalog_log("COLORS", records));
    ASSERT_EQ(open_catalog(), err::key_file_invalid);  // no key file yet: it is built from the data
    open_catalog(open_mode::exclusive);
    ASSERT_EQ(catalog(fn::rebuild_keys), err::none);
    ASSERT_EQ(catalog(fn::close), err::none);
    {
        std::ofstream torn("COLORS", std::ios::binary | std::ios::app);
        torn << "half an entry";
    }
    // The first sync is of the file that keeps the bytes cut off, the second of the cut catalog.
    fail_calls(Call::fdatasync, 2, 2, EIO);
    EXPECT_EQ(open_catalog(), err::io_error);
    EXPECT_EQ(error_file(), "COLORS");
    fail_nothing();
    catalog(fn::close);
    // What the cut left is a sound catalog of the two records.
    ASSERT_EQ(open_catalog(), err::none);
    catalog(fn::record_count);
    EXPECT_EQ(result_.value, 2u);
}

}  // namespace
}  // namespace fault_test
