// A catalog that another program cuts short: while an open checks the data its key file
// covers, the open reports the damage (47); once it is open, the key it took in stays
// whole (its records still counted, found and told apart), and a read of a record that is
// gone reports 47. Nothing crashes. Both with a key file small enough to be read onto the
// heap and with one large enough for memory of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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
    cut_before_read("COLORS", header, header + 10 * entry);  // at the check's first read of the entries
    EXPECT_EQ(open_catalog(), err::fatal_file_error);
    EXPECT_EQ(error_file(), "COLORS");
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

INSTANTIATE_TEST_SUITE_P(KeyFileSizes, TruncatedCatalog, testing::Values(3000u, 40000u));

}  // namespace
}  // namespace fault_test
