#include "runtime/key_array.h"

#include <algorithm>

namespace rt::files::catalog {

std::size_t KeyArray::lower_bound(std::string_view k) const {
    std::size_t low = 0, high = size();
    while (low < high) {
        std::size_t mid = low + (high - low) / 2;
        if (key(mid) < k) low = mid + 1;
        else high = mid;
    }
    return low;
}

std::size_t KeyArray::upper_bound(std::string_view k) const {
    std::size_t low = 0, high = size();
    while (low < high) {
        std::size_t mid = low + (high - low) / 2;
        if (!(k < key(mid))) low = mid + 1;
        else high = mid;
    }
    return low;
}

std::optional<std::size_t> KeyArray::find(std::string_view k) const {
    std::size_t at = lower_bound(k);
    if (at < size() && key(at) == k) return at;
    return std::nullopt;
}

void KeyArray::write_slot(std::size_t i, std::string_view k, std::uint64_t offset) {
    std::uint8_t* slot = bytes_.data() + i * stride_;
    std::size_t n = std::min<std::size_t>(k.size(), key_length_);
    std::memcpy(slot, k.data(), n);
    std::memset(slot + n, 0, key_length_ - n);
    store64(slot + key_length_, offset);
}

void KeyArray::insert(std::size_t at, std::string_view k, std::uint64_t offset) {
    bytes_.insert(bytes_.begin() + std::ptrdiff_t(at * stride_), stride_, std::uint8_t(0));
    write_slot(at, k, offset);
}

void KeyArray::erase(std::size_t at) {
    auto first = bytes_.begin() + std::ptrdiff_t(at * stride_);
    bytes_.erase(first, first + std::ptrdiff_t(stride_));
}

void KeyArray::rekey(std::size_t from, std::string_view k, std::uint64_t offset) {
    // The slots between the old and the new place shift by one; the rest stay put.
    std::size_t to = lower_bound(k);
    std::uint8_t* base = bytes_.data();
    if (to > from + 1) {
        --to;  // the slot itself leaves the range below its new place
        std::memmove(base + from * stride_, base + (from + 1) * stride_, (to - from) * stride_);
    } else if (to < from) {
        std::memmove(base + (to + 1) * stride_, base + to * stride_, (from - to) * stride_);
    } else {
        to = from;
    }
    write_slot(to, k, offset);
}

bool KeyArray::assign_raw(std::span<const std::uint8_t> raw) {
    if (stride_ == 0 || raw.size() % stride_ != 0) {
        bytes_.clear();
        return false;
    }
    bytes_.assign(raw.begin(), raw.end());
    return true;
}

bool KeyArray::strictly_sorted() const {
    for (std::size_t i = 1; i < size(); ++i) {
        if (!(key(i - 1) < key(i))) return false;
    }
    return true;
}

}  // namespace rt::files::catalog
