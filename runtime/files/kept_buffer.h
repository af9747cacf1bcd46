#pragma once
// The buffer a text file is read into, and the one a rewrite's lines gather in. The element
// list reads its whole style file at every visit and rewrites it at every Save, and a fresh
// buffer of a few MiB each time costs a page fault for each of its pages (and turns the
// allocator's heap over): so a buffer let go of is kept for the next read or rewrite, the
// largest one up to 16 MiB. The runtime has one thread.
#include <cstddef>
#include <memory>

namespace rt::files::text {

class KeptBuffer {
public:
    KeptBuffer() = default;
    KeptBuffer(KeptBuffer&&) noexcept = default;
    KeptBuffer& operator=(KeptBuffer&& other) noexcept;
    ~KeptBuffer() { release(); }

    // At least `size` bytes, their content undefined; what the buffer held before is gone.
    char* reserve(std::size_t size);
    char* data() const { return bytes_.get(); }
    void release();  // kept for the next reserve(), if worth keeping

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
};

}  // namespace rt::files::text
