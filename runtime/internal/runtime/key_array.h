#pragma once
// The in-memory key of an open catalog: sorted slots of a fixed size held in one byte
// array, each the normalised key (key length bytes) followed by the offset of its entry
// as 8 little-endian bytes, which is also how the key file stores them. Fixed-size slots
// with no owned memory make an insert or erase one memmove instead of moving strings
// one by one, which is what a durable add or delete in a large catalog costs most.
// An open takes the slots where its read of the key file put them, without a copy; the
// first change copies them into memory of the array's own.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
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
    std::size_t size() const { return stride_ ? raw().size() / stride_ : 0; }
    bool empty() const { return raw().empty(); }
    void clear();
    void reserve(std::size_t n);

    std::string_view key(std::size_t i) const {
        return {reinterpret_cast<const char*>(raw().data() + i * stride_), key_length_};
    }
    std::uint64_t offset(std::size_t i) const { return load64(raw().data() + i * stride_ + key_length_); }
    void set_offset(std::size_t i, std::uint64_t offset);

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
    std::span<const std::uint8_t> raw() const { return holder_ ? borrowed_ : std::span<const std::uint8_t>(bytes_); }
    // Takes slots in that form; false (and empty) when the size is not whole slots.
    bool assign_raw(std::span<const std::uint8_t> raw);
    // The same without a copy: the slots are read where they are, kept there by `holder`,
    // until the first change.
    bool borrow_raw(std::span<const std::uint8_t> raw, std::shared_ptr<const void> holder);
    // Whether each slot sorts after the one before it; and whether each offset is `first`
    // plus a whole number of `step`s and below `end`. Both over the slots from `from` to
    // `to`, so that a pass in blocks can check each block while it is in the cache.
    static constexpr std::size_t all = ~std::size_t(0);
    bool strictly_sorted(std::size_t from = 0, std::size_t to = all) const;
    bool offsets_on_grid(std::uint64_t first, std::uint64_t end, std::uint64_t step, std::size_t from = 0,
                         std::size_t to = all) const;
    // Both at once, in one loop over the slots: what an open checks.
    struct Soundness {
        bool sorted = true, on_grid = true;
    };
    Soundness soundness(std::uint64_t first, std::uint64_t end, std::uint64_t step, std::size_t from = 0,
                        std::size_t to = all) const;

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
    static std::uint64_t big_endian64(const std::uint8_t* p) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, 8);
        if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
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
    void own();  // borrowed slots copied into bytes_

    std::uint32_t key_length_ = 0;
    std::size_t stride_ = 0;
    std::vector<std::uint8_t> bytes_;
    // Borrowed slots and what keeps them; both empty once the slots are in bytes_.
    std::shared_ptr<const void> holder_;
    std::span<const std::uint8_t> borrowed_;
};

}  // namespace rt::files::catalog
