#pragma once
// A file's bytes read into memory of the process's own: the key a catalog's open takes in
// is used for as long as the catalog is open, and no other program can take it away from
// under that use, as it could a mapping of the file (a mapped page cut off by another
// program's truncation faults at its next use).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace rt::files {

class FileCopy {
public:
    // Reads bytes 0 to `length` of `fd`, or as many as the file holds now; 0 or the error code.
    [[nodiscard]] std::uint16_t read(int fd, std::size_t length);
    std::span<const std::uint8_t> bytes() const { return {data_.get(), length_}; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t length_ = 0;
};

}  // namespace rt::files
