// A catalog that another program cuts short: while an open checks the data its key file
// covers, the open reports the damage (47); once it is open, the key it took in stays
// whole (its records still counted, found and told apart), and a read of a record that is
// gone reports 47. Nothing crashes. A damaged byte anywhere in the covered data is found
// at the open too. Both with a catalog small enough to be checked on the calling thread
// (its key file read onto the heap) and with one large enough (over 4 MiB) for a thread
// of its own beside it (and a key file in memory of its own).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "failing_calls.h"
#include "files/driver_blocks.h"
#include "support/catalog_log.h"

namespace fault_test {
namespace {

using namespace rt;

constexpr long header = 64, entry = 12 + 8 + 33;

std::string name_of(std::uint32_t i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%07u", unsigned(i));
    return name;
}

void cut_by_another_process(const char* file, long size) {
    const pid_t other = ::fork();
    if (other == 0) ::_exit(::truncate(file, size) == 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << file;
}

class TruncatedCatalog : public files_test::DriverTest, public testing::WithParamInterface<std::uint32_t> {
protected:
    void SetUp() override {
        std::vector<std::string> records;
        for (std::uint32_t i = 0; i < records_(); ++i) records.push_back(name_of(i) + std::string(25, 'd'));
        ASSERT_TRUE(test_support::write_catalog_log("COLORS", records));
        ASSERT_EQ(open_catalog(), err::key_file_invalid);  // no key file yet: it is built from the data
        open_catalog(open_mode::exclusive);
        ASSERT_EQ(catalog(fn::rebuild_keys), err::none);
        ASSERT_EQ(catalog(fn::close), err::none);
    }
    void TearDown() override { fail_nothing(); }
    std::uint32_t records_() const { return GetParam(); }
    bool holds(std::uint32_t i) {
        put(name_of(i));
        catalog(fn::duplicate_check);
        return result_.value != 0;
    }
};

TEST_P(TruncatedCatalog, CutShortWhileTheOpenChecksItIsDamage) {
    std::filesystem::copy_file("COLORS", "COLORS.sound");
    // At the check's read of the first block of entries, and of a later one (blocks of the
    // whole entries that fit in 64 KiB).
    const long block = 65536 / entry * entry;
    for (long at : {header, header + 2 * block}) {
        SCOPED_TRACE(at);
        std::filesystem::copy_file("COLORS.sound", "COLORS", std::filesystem::copy_options::overwrite_existing);
        cut_before_read("COLORS", at, at + 10 * entry);
        EXPECT_EQ(open_catalog(), err::fatal_file_error);
        EXPECT_EQ(error_file(), "COLORS");
        fail_nothing();
    }
}

TEST_P(TruncatedCatalog, DamageAnywhereInTheCoveredDataIsFoundAtTheOpen) {
    const long end = header + long(records_()) * entry;
    const std::filesystem::path sound = "COLORS.sound";
    std::filesystem::copy_file("COLORS", sound);
    for (long at : {header + 20, end / 2, end - 2 * entry + 30}) {  // the first, a middle and the last block
        SCOPED_TRACE(at);
        std::filesystem::copy_file(sound, "COLORS", std::filesystem::copy_options::overwrite_existing);
        std::FILE* f = std::fopen("COLORS", "r+b");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fseek(f, at, SEEK_SET), 0);
        const int c = std::fgetc(f);
        ASSERT_EQ(std::fseek(f, at, SEEK_SET), 0);
        std::fputc(c ^ 0x5A, f);
        ASSERT_EQ(std::fclose(f), 0);
        EXPECT_EQ(open_catalog(), err::fatal_file_error);
        EXPECT_EQ(error_file(), "COLORS");
    }
}

TEST_P(TruncatedCatalog, CutShortOnceOpenKeepsItsKeyAndReportsTheRecordsThatAreGone) {
    ASSERT_EQ(open_catalog(), err::none);
    cut_by_another_process("COLORS.idx", 0);
    cut_by_another_process("COLORS", header);
    catalog(fn::record_count);
    EXPECT_EQ(result_.value, records_());
    EXPECT_TRUE(holds(0));
    EXPECT_TRUE(holds(records_() - 1));
    EXPECT_FALSE(holds(records_()));
    EXPECT_EQ(catalog(fn::key_first), err::fatal_file_error);
    put(name_of(records_() / 2));
    EXPECT_EQ(catalog(fn::key_seek), err::fatal_file_error);
}

INSTANTIATE_TEST_SUITE_P(KeyFileSizes, TruncatedCatalog, testing::Values(3000u, 80000u));

}  // namespace
}  // namespace fault_test
