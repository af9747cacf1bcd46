// CRC-32C: the published check values, and the instruction's three-stream form against the
// table-driven one on every length around its block sizes, at every alignment.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "runtime/crc32c.h"

namespace {

using rt::files::crc32c;
using rt::files::crc32c_portable;

// The span borrows the characters, so they must outlive it; the literal passed below does. Its
// length leaves out the terminating zero.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(Crc32c, GivesThePublishedCheckValues) {
    std::uint8_t zeros[32] = {}, ones[32], ascending[32];
    std::memset(ones, 0xFF, sizeof ones);
    for (int i = 0; i < 32; ++i) ascending[i] = std::uint8_t(i);
    const struct {
        const char* what;
        std::span<const std::uint8_t> data;
        std::uint32_t crc;
    } cases[] = {
        {"nothing", {}, 0},
        {"123456789", bytes_of("123456789"), 0xE3069283},
        {"32 zero bytes", zeros, 0x8A9136AA},
        {"32 bytes of 0xFF", ones, 0x62A8AB43},
        {"0 to 31", ascending, 0x46DD794E},
    };
    // Checking both forms against fixed values catches an error they share, which comparing them
    // with each other cannot.
    for (const auto& c : cases) {
        EXPECT_EQ(crc32c(c.data), c.crc) << c.what;
        EXPECT_EQ(crc32c_portable(c.data), c.crc) << c.what;
    }
}

TEST(Crc32c, BothFormsAgreeAtEveryLengthAndAlignmentAndContinueFromASeed) {
    if (!rt::files::crc32c_in_hardware()) GTEST_SKIP() << "no CRC32 instruction here: only the table-driven form runs";
    std::mt19937 random(11);
    // Room for the longest part at the largest offset: 69999 + 15 = 70014 bytes.
    std::vector<std::uint8_t> data(80000);
    for (auto& b : data) b = std::uint8_t(random());
    // Around the lengths where the three-stream blocks (3 x 8192 and 3 x 256 bytes) begin and end.
    std::vector<std::size_t> lengths;
    // Each edge is tried from 19 below to 19 above, so 768 gives 749 to 787. Below edge 0 the
    // unsigned subtraction would wrap, hence the clamp to 0.
    for (std::size_t edge : {std::size_t(0), std::size_t(768), std::size_t(3 * 8192), std::size_t(3 * 8192 + 768),
                             std::size_t(2 * 3 * 8192)})
        for (std::size_t d = 0; d < 20; ++d) lengths.push_back(edge + d), lengths.push_back(edge > d ? edge - d : 0);
    for (int i = 0; i < 200; ++i) lengths.push_back(random() % 70000);
    for (std::size_t length : lengths) {
        const std::size_t offset = random() % 16;
        const std::uint32_t seed = std::uint32_t(random());
        const std::span<const std::uint8_t> part(data.data() + offset, length);
        ASSERT_EQ(crc32c(part, seed), crc32c_portable(part, seed)) << length << " bytes at " << offset;
        // An empty part has no cut to draw, and a remainder by zero is undefined. Otherwise the
        // cut is 0 to length - 1, so the first piece may be empty.
        const std::size_t cut = length ? random() % length : 0;
        // The first piece's finished checksum goes in unchanged as the seed for the rest.
        ASSERT_EQ(crc32c(part.subspan(cut), crc32c(part.first(cut))), crc32c(part)) << "cut at " << cut;
    }
}

}  // namespace
