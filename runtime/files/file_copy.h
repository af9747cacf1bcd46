#pragma once
// A file's bytes read into memory of the process's own: the key a catalog's open takes in
// is used for as long as the catalog is open, and no other program can take it away from
// under that use, as it could a mapping of the file (a mapped page cut off by another
// program's truncation faults at its next use).
//
// A large copy (a key file of tens of thousands of styles) goes into memory that the
// kernel may back with huge pages where it has them: a fresh buffer of a few MiB costs a
// fault for every 4 KiB page of it in a new process, which is where an open mostly runs.
#include <cstddef>
#include <cstdint>
#include <span>

namespace rt::files {

class FileCopy {
public:
    FileCopy() = default;
    FileCopy(const FileCopy&) = delete;
    FileCopy& operator=(const FileCopy&) = delete;
    ~FileCopy() { reset(); }

    // Reads bytes 0 to `length` of `fd`, or as many as the file holds now; 0 or the error code.
    [[nodiscard]] std::uint16_t read(int fd, std::size_t length);
    std::span<const std::uint8_t> bytes() const { return {data_, length_}; }
    void reset();

private:
    std::uint8_t* data_ = nullptr;
    std::size_t length_ = 0;
    void* region_ = nullptr;  // what was mapped for a large copy, and its size
    std::size_t region_size_ = 0;
};

}  // namespace rt::files
