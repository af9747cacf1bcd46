#pragma once
// The in-memory key of an open catalog: sorted slots of a fixed size, each the normalised
// key (key length bytes) followed by the offset of its entry as 8 little-endian bytes,
// which is also how the key file stores them. The slots are held in blocks of a few
// kilobytes, found by a binary search over the blocks' first keys (or their first
// positions), so an insert or erase moves the slots of one block only: in a large catalog
// one memmove over the whole array cost a durable add or delete more than its own write.
// An open takes the slots where its read of the key file put them, one contiguous run read
// in place without a copy; the first change copies them into blocks of the array's own.
#include <algorithm>
#include <bit>
#include <cstddef>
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
    explicit KeyArray(std::uint32_t key_length)
        : key_length_(key_length),
          stride_(std::size_t(key_length) + 8),
          per_block_(std::max<std::size_t>(8, block_bytes / stride_)) {}

    std::uint32_t key_length() const { return key_length_; }
    std::size_t size() const { return holder_ ? borrowed_.size() / stride_ : count_; }
    bool empty() const { return size() == 0; }
    void clear();
    void reserve(std::size_t n);

    std::string_view key(std::size_t i) const { return {reinterpret_cast<const char*>(slot(i)), key_length_}; }
    std::uint64_t offset(std::size_t i) const { return load64(slot(i) + key_length_); }
    void set_offset(std::size_t i, std::uint64_t offset);

    // First slot whose key is not less than `k` (upper: greater than `k`); size() when none.
    std::size_t lower_bound(std::string_view k) const;
    std::size_t upper_bound(std::string_view k) const;
    std::optional<std::size_t> find(std::string_view k) const;

    // `k` must be key_length() bytes (a normalised key) and no view into these slots, which
    // the insert moves; the order is the caller's to keep.
    void insert(std::size_t at, std::string_view k, std::uint64_t offset);
    void push_back(std::string_view k, std::uint64_t offset) { insert(size(), k, offset); }
    void erase(std::size_t at);
    // Gives slot `from` the key `k` and the offset, moving it to where `k` sorts; `k` must
    // not be held by another slot.
    void rekey(std::size_t from, std::string_view k, std::uint64_t offset);

    // The slots in the key file's byte form: raw_size() bytes, written in order to `out`
    // (which holds at least that many).
    std::size_t raw_size() const { return size() * stride_; }
    void copy_raw(std::span<std::uint8_t> out) const;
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
    // Slot `within` of a block, or the place where a slot at index `i` would go.
    struct Place {
        std::size_t block, within;
    };
    Place locate(std::size_t i) const;
    const std::uint8_t* slot(std::size_t i) const;
    std::size_t slots_in(std::size_t block) const { return blocks_[block].size() / stride_; }
    std::string_view first_key(std::size_t block) const {
        return {reinterpret_cast<const char*>(blocks_[block].data()), key_length_};
    }
    template <bool upper>
    std::size_t bound(std::string_view k) const;
    template <bool upper>
    std::size_t bound_in(const std::uint8_t* slots, std::size_t n, std::string_view k) const;
    // Calls f(first slot, number of slots, the slot before the first or null) for each
    // contiguous run of the slots from `from` to `to`.
    template <class F>
    void for_each_run(std::size_t from, std::size_t to, F f) const;
    std::vector<std::uint8_t> new_block() const;
    void take(std::span<const std::uint8_t> raw);  // into blocks, which are empty
    void own();                                    // borrowed slots copied into blocks
    void shift_starts(std::size_t after, std::ptrdiff_t by);
    void merge_small(std::size_t block);

    // A block of this size is moved in well under a microsecond and still holds thousands
    // of the common 16-byte slots, so a 100,000-slot array has a few dozen blocks.
    static constexpr std::size_t block_bytes = 16 << 10;

    std::uint32_t key_length_ = 0;
    std::size_t stride_ = 0;
    std::size_t per_block_ = 0;  // the most slots a block holds
    // Owned slots: blocks that are never empty, with the index of each one's first slot.
    std::vector<std::vector<std::uint8_t>> blocks_;
    std::vector<std::size_t> starts_;
    std::size_t count_ = 0;
    // Borrowed slots and what keeps them; both empty once the slots are in blocks.
    std::shared_ptr<const void> holder_;
    std::span<const std::uint8_t> borrowed_;
};

}  // namespace rt::files::catalog
