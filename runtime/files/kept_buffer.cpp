#include "kept_buffer.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace rt::files::text {

namespace {
constexpr std::size_t most_kept = std::size_t(16) << 20;

// Never destroyed. The files that hand their buffers back here are destroyed with the
// driver's table at the end of the program, in an order against this translation unit's
// statics that nothing fixes; a keeper already destroyed then would be handed a buffer and
// free it a second time. What it holds at the end goes with the process.
struct Kept {
    char* bytes = nullptr;
    std::size_t capacity = 0;
};
static_assert(std::is_trivially_destructible_v<Kept>);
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
        bytes_.reset(std::exchange(kept.bytes, nullptr));
        capacity_ = std::exchange(kept.capacity, 0);
    } else {
        bytes_.reset(new char[size]);  // not filled: the read fills what is used
        capacity_ = size;
    }
    return bytes_.get();
}

void KeptBuffer::release() {
    if (bytes_ && capacity_ <= most_kept && capacity_ > kept.capacity) {
        delete[] kept.bytes;
        kept.bytes = bytes_.release();
        kept.capacity = capacity_;
    }
    bytes_.reset();
    capacity_ = 0;
}

}  // namespace rt::files::text
