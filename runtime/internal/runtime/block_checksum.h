#pragma once
// The CRC-32C of a range of a file, taken in blocks by whichever threads share the work:
// each takes the next block not yet taken, so a thread that starts late takes fewer, and
// the blocks' checksums are joined in the file's order at the end. Each block is read into
// a buffer of the taker's own that stays in the cache (in a new process, where an open
// mostly runs, as fast as a mapping of the file); data that another program cut short
// meanwhile reads short and is told as such, where a mapping would have faulted.
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace rt::files {

class BlockChecksum {
public:
    static constexpr std::size_t block_size = std::size_t(64) << 10;

    struct Sum {
        std::uint16_t code = 0;  // the first read error, in the file's order
        bool whole = true;       // false: the file ended before the range did
        std::uint32_t checksum = 0;
    };

    // Called with each block's bytes and place on the thread that read it; must not throw.
    using Visit = void (*)(void* context, std::span<const std::uint8_t> bytes, off_t at);

    // Blocks of `block` bytes (at most block_size), each handed to `visit` when one is given.
    BlockChecksum(int fd, off_t from, off_t to, std::size_t block = block_size, Visit visit = nullptr,
                  void* context = nullptr);

    // Checksums blocks until none is left to take; called by any number of threads at once.
    void take_blocks() noexcept;
    // Once every take_blocks() has returned.
    Sum result() const;

private:
    int fd_;
    off_t from_, to_;
    std::size_t block_;
    Visit visit_;
    void* context_;
    std::size_t blocks_;
    std::atomic<std::size_t> next_{0};
    std::unique_ptr<Sum[]> sums_;
};

}  // namespace rt::files
