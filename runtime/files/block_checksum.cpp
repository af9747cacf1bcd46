#include "runtime/block_checksum.h"

#include <algorithm>
#include <array>

#include "os_file.h"
#include "runtime/crc32c.h"

namespace rt::files {

BlockChecksum::BlockChecksum(int fd, off_t from, off_t to, std::size_t block, Visit visit, void* context)
    : fd_(fd),
      from_(from),
      to_(std::max(from, to)),
      block_(std::clamp<std::size_t>(block, 1, block_size)),
      visit_(visit),
      context_(context),
      blocks_(std::size_t((to_ - from_ + off_t(block_) - 1) / off_t(block_))),
      sums_(std::make_unique<Sum[]>(blocks_)) {}

void BlockChecksum::take_blocks() noexcept {
    std::array<std::uint8_t, block_size> buffer;  // on the stack: a thread allocates nothing
    for (std::size_t b; (b = next_.fetch_add(1, std::memory_order_relaxed)) < blocks_;) {
        const off_t at = from_ + off_t(b * block_);
        const std::size_t want = std::min(block_, std::size_t(to_ - at));
        std::size_t got = 0;
        Sum& sum = sums_[b];
        sum.code = read_at(fd_, {buffer.data(), want}, at, got);
        sum.whole = got == want;
        sum.checksum = crc32c({buffer.data(), got});
        if (visit_) visit_(context_, {buffer.data(), got}, at);
    }
}

BlockChecksum::Sum BlockChecksum::result() const {
    Sum all;
    for (std::size_t b = 0; b < blocks_; ++b) {
        const Sum& sum = sums_[b];
        if (sum.code || !sum.whole) return {sum.code, sum.whole, 0};
        const off_t at = from_ + off_t(b * block_);
        all.checksum = crc32c_combine(all.checksum, sum.checksum, std::uint64_t(std::min(off_t(block_), to_ - at)));
    }
    return all;
}

}  // namespace rt::files
