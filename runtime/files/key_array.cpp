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

void KeyArray::own() {
    if (!holder_) return;
    bytes_.assign(borrowed_.begin(), borrowed_.end());
    holder_.reset();
    borrowed_ = {};
}

void KeyArray::clear() {
    bytes_.clear();
    holder_.reset();
    borrowed_ = {};
}

void KeyArray::reserve(std::size_t n) {
    own();
    bytes_.reserve(n * stride_);
}

void KeyArray::set_offset(std::size_t i, std::uint64_t offset) {
    own();
    store64(bytes_.data() + i * stride_ + key_length_, offset);
}

void KeyArray::write_slot(std::size_t i, std::string_view k, std::uint64_t offset) {
    std::uint8_t* slot = bytes_.data() + i * stride_;
    std::size_t n = std::min<std::size_t>(k.size(), key_length_);
    std::memcpy(slot, k.data(), n);
    std::memset(slot + n, 0, key_length_ - n);
    store64(slot + key_length_, offset);
}

void KeyArray::insert(std::size_t at, std::string_view k, std::uint64_t offset) {
    own();
    bytes_.insert(bytes_.begin() + std::ptrdiff_t(at * stride_), stride_, std::uint8_t(0));
    write_slot(at, k, offset);
}

void KeyArray::erase(std::size_t at) {
    own();
    auto first = bytes_.begin() + std::ptrdiff_t(at * stride_);
    bytes_.erase(first, first + std::ptrdiff_t(stride_));
}

void KeyArray::rekey(std::size_t from, std::string_view k, std::uint64_t offset) {
    // The slots between the old and the new place shift by one; the rest stay put.
    std::size_t to = lower_bound(k);
    own();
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
    clear();
    if (stride_ == 0 || raw.size() % stride_ != 0) return false;
    bytes_.assign(raw.begin(), raw.end());
    return true;
}

bool KeyArray::borrow_raw(std::span<const std::uint8_t> raw, std::shared_ptr<const void> holder) {
    clear();
    if (stride_ == 0 || raw.size() % stride_ != 0 || !holder) return false;
    holder_ = std::move(holder);
    borrowed_ = raw;
    return true;
}

bool KeyArray::strictly_sorted(std::size_t from, std::size_t to) const {
    // An open checks every slot of the key file: this runs at memory speed, the common
    // 8-byte key compared as one big-endian number (the order of a byte-wise compare).
    const std::uint8_t* p = raw().data();
    const std::size_t stride = stride_;
    to = std::min(to, size());
    from = std::max<std::size_t>(from, 1);
    if (from >= to) return true;
    if (key_length_ == 8) {
        bool ascending = true;
        std::uint64_t previous = big_endian64(p + (from - 1) * stride);
        for (std::size_t i = from; i < to; ++i) {
            const std::uint64_t next = big_endian64(p + i * stride);
            ascending &= previous < next;
            previous = next;
        }
        return ascending;
    }
    for (std::size_t i = from; i < to; ++i) {
        if (std::memcmp(p + (i - 1) * stride, p + i * stride, key_length_) >= 0) return false;
    }
    return true;
}

namespace {
// Divisibility without a division per slot: with step = odd * 2^shift, x is a multiple of
// step exactly when x times the inverse of odd (mod 2^64), rotated right by shift, is at
// most (2^64 - 1) / step.
struct Grid {
    Grid(std::uint64_t first, std::uint64_t end, std::uint64_t step)
        : first(first), span(end - first), shift(std::countr_zero(step)), most(~std::uint64_t(0) / step) {
        const std::uint64_t odd = step >> shift;
        inverse = odd;  // Newton's iteration, each step doubling the correct bits
        for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
    }
    bool holds(std::uint64_t offset) const {
        const std::uint64_t x = offset - first;  // below `first` wraps to a large value
        return (x < span) & (std::rotr(x * inverse, shift) <= most);
    }
    std::uint64_t first, span;
    int shift;
    std::uint64_t most, inverse = 0;
};
}  // namespace

bool KeyArray::offsets_on_grid(std::uint64_t first, std::uint64_t end, std::uint64_t step, std::size_t from,
                               std::size_t to) const {
    to = std::min(to, size());
    if (from >= to) return true;
    if (step == 0 || end < first) return false;
    const Grid grid(first, end, step);
    const std::uint8_t* p = raw().data() + key_length_;
    const std::size_t stride = stride_;
    bool on_grid = true;
    for (std::size_t i = from; i < to; ++i) on_grid &= grid.holds(load64(p + i * stride));
    return on_grid;
}

KeyArray::Soundness KeyArray::soundness(std::uint64_t first, std::uint64_t end, std::uint64_t step, std::size_t from,
                                        std::size_t to) const {
    to = std::min(to, size());
    if (key_length_ != 8 || step == 0 || end < first || from >= to)
        return {strictly_sorted(from, to), offsets_on_grid(first, end, step, from, to)};
    // The common 8-byte key: one pass, each slot's key and offset read together.
    const Grid grid(first, end, step);
    const std::uint8_t* p = raw().data();
    Soundness s;
    std::uint64_t previous = from > 0 ? big_endian64(p + (from - 1) * 16) : 0;
    bool first_slot = from == 0;
    for (std::size_t i = from; i < to; ++i, first_slot = false) {
        const std::uint8_t* slot = p + i * 16;
        const std::uint64_t key = big_endian64(slot);
        s.sorted &= first_slot | (previous < key);
        s.on_grid &= grid.holds(load64(slot + 8));
        previous = key;
    }
    return s;
}

}  // namespace rt::files::catalog
