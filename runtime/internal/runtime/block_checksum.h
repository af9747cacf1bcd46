#pragma once
// The CRC-32C of a range of a file, read in blocks: each block is read into a buffer that
// stays in the cache (in a new process, where an open mostly runs, as fast as a mapping of
// the file) and may be looked at on its way; data that another program cut short meanwhile
// reads short and is told as such, where a mapping would have faulted.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace rt::files {

class BlockChecksum {
public:
    static constexpr std::size_t block_size = std::size_t(64) << 10;

    struct Sum {
        std::uint16_t code = 0;  // the first read error
        bool whole = true;       // false: the file ended before the range did
        std::uint32_t checksum = 0;
    };

    // Called with each block's bytes and place; must not throw.
    using Visit = void (*)(void* context, std::span<const std::uint8_t> bytes, off_t at);

    // Blocks of `block` bytes (at most block_size), each handed to `visit` when one is given.
    BlockChecksum(int fd, off_t from, off_t to, std::size_t block = block_size, Visit visit = nullptr,
                  void* context = nullptr);

    // Reads and checksums the range, up to the first read that fails or comes short.
    Sum read() const;

private:
    int fd_;
    off_t from_, to_;
    std::size_t block_;
    Visit visit_;
    void* context_;
};

}  // namespace rt::files
