// A range of a file checksummed in blocks is the CRC-32C of the range, whatever the lengths;
// a range the file no longer holds, or a read that fails, is told as such.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "runtime/block_checksum.h"
#include "runtime/crc32c.h"

namespace {

using rt::files::BlockChecksum;
// Each test starts from a fresh temporary file of pseudo-random bytes, with the same bytes kept in
// memory. The checksum read through the descriptor is compared with crc32c run in one go over the
// in-memory copy, so the two must agree wherever a range starts or ends. The second test shortens
// the file under the open descriptor and checks how the result reports it, not its checksum.
constexpr off_t block = off_t(BlockChecksum::block_size);

class BlockChecksumTest : public testing::Test {
protected:
    void SetUp() override {
        std::string dir = (std::filesystem::temp_directory_path() / "block-checksum-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        dir_ = dir;
        std::mt19937 random(3);
        bytes_.resize(std::size_t(5 * block + 123));
        for (auto& b : bytes_) b = std::uint8_t(random());
        const std::string file = (dir_ / "data").string();
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd_, 0);
        ASSERT_EQ(::pwrite(fd_, bytes_.data(), bytes_.size(), 0), ssize_t(bytes_.size()));
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp fails, and fd_ is then still -1 if the
        // file was never opened.
        if (fd_ >= 0) ::close(fd_);
        std::filesystem::remove_all(dir_);
    }
    std::uint32_t expected(off_t from, off_t to) const {
        return rt::files::crc32c(std::span(bytes_).subspan(std::size_t(from), std::size_t(to - from)));
    }
    std::filesystem::path dir_;
    std::vector<std::uint8_t> bytes_;
    int fd_ = -1;
};

TEST_F(BlockChecksumTest, IsTheChecksumOfTheRange) {
    const off_t end = off_t(bytes_.size());
    // Empty ranges count as whole. The last range starts 5 bytes before a block boundary and is 2
    // * block + 128 bytes long.
    const struct {
        off_t from, to;
    } ranges[] = {
        {0, 0}, {7, 7}, {0, 1}, {64, block}, {0, block}, {0, block + 1}, {64, end}, {0, end}, {3 * block - 5, end},
    };
    for (const auto& r : ranges) {
        const BlockChecksum::Sum got = BlockChecksum(fd_, r.from, r.to).read();
        EXPECT_EQ(got.code, 0);
        EXPECT_TRUE(got.whole);
        EXPECT_EQ(got.checksum, expected(r.from, r.to)) << r.from << " to " << r.to;
    }
}

TEST_F(BlockChecksumTest, TellsARangeTheFileNoLongerHoldsAndAFailedRead) {
    ASSERT_EQ(::ftruncate(fd_, 2 * block + 10), 0);
    // The file now ends at 2 * block + 10, so the first range asks for just one byte too many.
    // Missing bytes clear whole but leave code at 0.
    for (off_t to : {2 * block + 11, 3 * block, off_t(bytes_.size())}) {
        const BlockChecksum::Sum got = BlockChecksum(fd_, 64, to).read();
        EXPECT_EQ(got.code, 0);
        EXPECT_FALSE(got.whole) << "to " << to;
    }
    // Descriptor -1 makes the read itself fail, which shows in code.
    EXPECT_NE(BlockChecksum(-1, 0, block).read().code, 0);
}

}  // namespace
