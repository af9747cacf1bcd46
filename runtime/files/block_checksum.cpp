/*
 * Chains one CRC-32C over a byte range of a file, block by block, showing each block to an
 * optional visitor on the way.
 */
#include "runtime/block_checksum.h"

#include <algorithm>
#include <array>

#include "os_file.h"
#include "runtime/crc32c.h"

namespace rt::files {

// A block of 0 would keep read() from advancing; one above block_size would overrun its buffer.
BlockChecksum::BlockChecksum(int fd, off_t from, off_t to, std::size_t block, Visit visit, void* context)
    : fd_(fd),
      from_(from),
      to_(std::max(from, to)),
      block_(std::clamp<std::size_t>(block, 1, block_size)),
      visit_(visit),
      context_(context) {}

BlockChecksum::Sum BlockChecksum::read() const {
    std::array<std::uint8_t, block_size> buffer;
    Sum sum;
    for (off_t at = from_; at < to_; at += off_t(block_)) {
        const std::size_t want = std::min(block_, std::size_t(to_ - at));
        std::size_t got = 0;
        if (auto code = read_at(fd_, {buffer.data(), want}, at, got)) return {code, false, 0};
        // Comes before the length check, so the visitor also sees a block cut short.
        if (visit_) visit_(context_, {buffer.data(), got}, at);
        if (got < want) return {0, false, 0};
        sum.checksum = crc32c({buffer.data(), got}, sum.checksum);
    }
    return sum;
}

}  // namespace rt::files
