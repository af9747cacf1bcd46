#pragma once
// A file mapped read-only: a catalog's key is used, and its data checked at open, where
// their pages lie in the page cache, with no copy and no buffer to fill. Only bytes that
// are never cut off in place are mapped (a key file is only ever replaced whole, the data
// it covers only ever grows), so that no access can fall past the end of the file.
#include <cstdint>
#include <span>

namespace rt::files {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() { reset(); }

    // How the mapping will be read: at random (the kernel maps a run of cached pages
    // around each page touched), or once from start to end (it maps further ahead).
    enum Use { random_reads, read_once };
    // Maps bytes 0 to `length` of `fd` (nothing for 0); 0 or the error code.
    [[nodiscard]] std::uint16_t map(int fd, std::size_t length, Use use = random_reads);
    std::span<const std::uint8_t> bytes() const { return {data_, length_}; }
    void reset();

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t length_ = 0;
};

}  // namespace rt::files
