// The stamp a new catalog carries: random for every catalog the program creates, so that a
// key file is never taken for another catalog's, and given by the caller only for the
// example catalog the build ships, which must come out the same byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "driver_blocks.h"
#include "runtime/catalog_stamp.h"

namespace files_test {
namespace {

using namespace rt;

constexpr std::uint64_t given_stamp = 0x0102030405060708;

class CatalogStamp : public DriverTest {
protected:
    // A new catalog with two records, closed; its data and key file, which are then removed.
    std::pair<std::string, std::string> written(bool with_given_stamp) {
        if (with_given_stamp) files::create_catalog_with_stamp(blocks_->catalog, given_stamp);
        else catalog(fn::create);
        EXPECT_EQ(error_code(), 0);
        EXPECT_EQ(open_catalog(), 0);
        for (auto [name, description] : {std::pair{"BLUE", "Light text on blue"}, {"DEFAULT", "Template"}}) {
            put(name, description);
            EXPECT_EQ(catalog(fn::add_record), 0);
        }
        EXPECT_EQ(catalog(fn::close), 0);
        std::pair files{workspace_.read("COLORS"), workspace_.read("COLORS.idx")};
        std::filesystem::remove("COLORS");
        std::filesystem::remove("COLORS.idx");
        return files;
    }
};

TEST_F(CatalogStamp, AGivenStampWritesTheSameBytesEveryTimeAndTheCatalogOpens) {
    const auto first = written(true);
    const auto second = written(true);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    ASSERT_GE(first.first.size(), 32u);
    EXPECT_EQ(first.first.substr(24, 8), std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8))
        << "the data file carries the stamp";

    workspace_.write("COLORS", first.first);
    workspace_.write("COLORS.idx", first.second);
    ASSERT_EQ(open_catalog(), 0) << "its key file belongs to it";
    ASSERT_EQ(catalog(fn::key_first), 0);
    EXPECT_EQ(record_name(), "BLUE");
    ASSERT_EQ(catalog(fn::key_next), 0);
    EXPECT_EQ(record_name(), "DEFAULT");
}

// A build environment's fixed time (SOURCE_DATE_EPOCH) must not become every catalog's stamp.
TEST_F(CatalogStamp, EveryOtherCatalogTakesANewStampWhateverTheEnvironment) {
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    const auto first = written(false);
    const auto second = written(false);
    ::unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_GE(first.first.size(), 32u);
    EXPECT_NE(first.first.substr(24, 8), second.first.substr(24, 8));
    EXPECT_NE(first.second, second.second);
}

}  // namespace
}  // namespace files_test
