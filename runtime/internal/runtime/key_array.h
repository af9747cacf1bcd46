#pragma once
// The in-memory key of an open catalog: sorted slots of a fixed size held in one byte
// array, each the normalised key (key length bytes) followed by the offset of its entry
// as 8 little-endian bytes, which is also how the key file stores them. Fixed-size slots
// with no owned memory make an insert or erase one memmove instead of moving strings
// one by one, which is what a durable add or delete in a large catalog costs most.
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace rt::files::catalog {

class KeyArray {
public:
    KeyArray() = default;
    explicit KeyArray(std::uint32_t key_length) : key_length_(key_length), stride_(std::size_t(key_length) + 8) {}

    std::uint32_t key_length() const { return key_length_; }
    std::size_t size() const { return stride_ ? bytes_.size() / stride_ : 0; }
    bool empty() const { return bytes_.empty(); }
    void clear() { bytes_.clear(); }
    void reserve(std::size_t n) { bytes_.reserve(n * stride_); }

    std::string_view key(std::size_t i) const {
        return {reinterpret_cast<const char*>(bytes_.data() + i * stride_), key_length_};
    }
    std::uint64_t offset(std::size_t i) const { return load64(bytes_.data() + i * stride_ + key_length_); }
    void set_offset(std::size_t i, std::uint64_t offset) { store64(bytes_.data() + i * stride_ + key_length_, offset); }

    // First slot whose key is not less than `k` (upper: greater than `k`); size() when none.
    std::size_t lower_bound(std::string_view k) const;
    std::size_t upper_bound(std::string_view k) const;
    std::optional<std::size_t> find(std::string_view k) const;

    // `k` must be key_length() bytes (a normalised key); the order is the caller's to keep.
    void insert(std::size_t at, std::string_view k, std::uint64_t offset);
    void push_back(std::string_view k, std::uint64_t offset) { insert(size(), k, offset); }
    void erase(std::size_t at);
    // Gives slot `from` the key `k` and the offset, moving it to where `k` sorts; `k` must
    // not be held by another slot.
    void rekey(std::size_t from, std::string_view k, std::uint64_t offset);

    // The slots in the key file's byte form.
    std::span<const std::uint8_t> raw() const { return bytes_; }
    // Takes slots in that form; false (and empty) when the size is not whole slots.
    bool assign_raw(std::span<const std::uint8_t> raw);
    bool strictly_sorted() const;

private:
    static std::uint64_t load64(const std::uint8_t* p) {
        std::uint64_t v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, p, 8);
        } else {
            for (int i = 0; i < 8; ++i) v |= std::uint64_t(p[i]) << (8 * i);
        }
        return v;
    }
    static void store64(std::uint8_t* p, std::uint64_t v) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &v, 8);
        } else {
            for (int i = 0; i < 8; ++i) p[i] = std::uint8_t(v >> (8 * i));
        }
    }
    void write_slot(std::size_t i, std::string_view k, std::uint64_t offset);

    std::uint32_t key_length_ = 0;
    std::size_t stride_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace rt::files::catalog
