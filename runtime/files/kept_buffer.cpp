/*
 * Passes a buffer between its KeptBuffer and one spare shared by all of them: release() parks a
 * buffer larger than the spare, and reserve() takes a big enough spare before it allocates.
 */
#include "kept_buffer.h"

#include <algorithm>
#include <utility>

namespace rt::files::text {

namespace {
constexpr std::size_t most_kept = std::size_t(16) << 20;

struct Kept {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
};
constinit Kept kept;
}  // namespace

KeptBuffer& KeptBuffer::operator=(KeptBuffer&& other) noexcept {
    if (this != &other) {
        release();
        bytes_ = std::move(other.bytes_);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

char* KeptBuffer::reserve(std::size_t size) {
    size = std::max<std::size_t>(size, 1);
    if (capacity_ >= size) return bytes_.get();
    release();
    if (kept.capacity >= size) {
        bytes_ = std::move(kept.bytes);
        capacity_ = std::exchange(kept.capacity, 0);
    } else {
        bytes_.reset(new char[size]);  // not filled: the read fills what is used
        capacity_ = size;
    }
    return bytes_.get();
}

void KeptBuffer::release() {
    // With a 4 MiB spare, a released 8 MiB buffer replaces it, while one of 2 MiB or 20 MiB is
    // freed below.
    if (bytes_ && capacity_ <= most_kept && capacity_ > kept.capacity) {
        kept.bytes = std::move(bytes_);
        kept.capacity = capacity_;
    }
    bytes_.reset();
    capacity_ = 0;
}

}  // namespace rt::files::text
