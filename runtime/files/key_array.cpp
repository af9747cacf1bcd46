/*
 * Keeps fixed-size slots, each a key followed by a 64-bit offset, in blocks of at most per_block_
 * slots. starts_ holds the index of each block's first slot, so a binary search there turns an
 * index into a block and a place within it, and an insert or erase moves few bytes. While holder_
 * is set, the slots are read in place from borrowed_ instead, and own() copies them into blocks
 * before a change. Searches rely on ascending keys, an order insert() leaves to its caller.
 */
#include "runtime/key_array.h"

#include <algorithm>

namespace rt::files::catalog {

namespace {
// A longer key is cut and a shorter one padded with zeros: "AB" in an 8-byte key becomes those two
// bytes and six zeros.
void write_key(std::uint8_t* slot, std::uint32_t key_length, std::string_view k) {
    std::size_t n = std::min<std::size_t>(k.size(), key_length);
    std::memcpy(slot, k.data(), n);
    std::memset(slot + n, 0, key_length - n);
}
}  // namespace

// Needs at least one block, or the subtraction below has no entry to step back to. With starts_ of
// 0, 100 and 150, index 120 gives block 1, slot 20 within it.
KeyArray::Place KeyArray::locate(std::size_t i) const {
    // The last block whose first slot is at or before i; i == size() lands past its end.
    auto after = std::upper_bound(starts_.begin(), starts_.end(), i);
    const std::size_t block = std::size_t(after - starts_.begin()) - 1;
    return {block, i - starts_[block]};
}

const std::uint8_t* KeyArray::slot(std::size_t i) const {
    if (holder_) return borrowed_.data() + i * stride_;
    const Place at = locate(i);
    return blocks_[at.block].data() + at.within * stride_;
}

// The first of n sorted slots whose key is not below k or, with `upper`, is above it; n if there
// is none. Keys 3, 5, 5, 9 and k = 5 give 1, or 3 with `upper`.
template <bool upper>
std::size_t KeyArray::bound_in(const std::uint8_t* slots, std::size_t n, std::string_view k) const {
    std::size_t low = 0, high = n;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const std::string_view here(reinterpret_cast<const char*>(slots + mid * stride_), key_length_);
        if (upper ? !(k < here) : here < k) low = mid + 1;
        else high = mid;
    }
    return low;
}

template <bool upper>
std::size_t KeyArray::bound(std::string_view k) const {
    if (holder_) return bound_in<upper>(borrowed_.data(), size(), k);
    // The blocks before the one where k belongs start with keys that precede it.
    std::size_t low = 0, high = blocks_.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (upper ? !(k < first_key(mid)) : first_key(mid) < k) low = mid + 1;
        else high = mid;
    }
    // No block starts before the place of k, or there are no blocks at all.
    if (low == 0) return 0;
    const std::size_t block = low - 1;
    // If all keys of this block precede k, the result is the next block's start. With blocks
    // starting at keys 10 and 20, a lower bound of 20 searches the first block, runs off its end
    // and so lands on the 20.
    return starts_[block] + bound_in<upper>(blocks_[block].data(), slots_in(block), k);
}

std::size_t KeyArray::lower_bound(std::string_view k) const { return bound<false>(k); }
std::size_t KeyArray::upper_bound(std::string_view k) const { return bound<true>(k); }

std::optional<std::size_t> KeyArray::find(std::string_view k) const {
    std::size_t at = lower_bound(k);
    if (at < size() && key(at) == k) return at;
    return std::nullopt;
}

std::vector<std::uint8_t> KeyArray::new_block() const {
    std::vector<std::uint8_t> block;
    block.reserve(per_block_ * stride_);  // so that no insert reallocates it
    return block;
}

// Expects blocks_ and starts_ empty and whole slots in raw. All blocks but the last are filled: 10
// slots at 4 per block become blocks of 4, 4 and 2, starting at 0, 4 and 8.
void KeyArray::take(std::span<const std::uint8_t> raw) {
    const std::size_t block_size = per_block_ * stride_;
    for (std::size_t from = 0; from < raw.size(); from += block_size) {
        const std::size_t n = std::min(block_size, raw.size() - from);
        starts_.push_back(from / stride_);
        blocks_.push_back(new_block());
        blocks_.back().assign(raw.begin() + std::ptrdiff_t(from), raw.begin() + std::ptrdiff_t(from + n));
    }
    count_ = raw.size() / stride_;
}

// An empty holder_ is what switches the other methods over to the blocks. Pointers into the
// borrowed bytes must not be used after this, as the holder may go with it.
void KeyArray::own() {
    if (!holder_) return;
    const std::span<const std::uint8_t> raw = borrowed_;
    std::shared_ptr<const void> holder = std::move(holder_);  // keeps raw alive while it is copied
    borrowed_ = {};
    take(raw);
}

void KeyArray::clear() {
    blocks_.clear();
    starts_.clear();
    count_ = 0;
    holder_.reset();
    borrowed_ = {};
}

void KeyArray::reserve(std::size_t n) {
    own();
    // Room for the lists of blocks only, with one more for a part-filled block; each block gets
    // its bytes when it is opened.
    const std::size_t blocks = per_block_ ? n / per_block_ + 1 : 0;
    blocks_.reserve(blocks);
    starts_.reserve(blocks);
}

void KeyArray::set_offset(std::size_t i, std::uint64_t offset) {
    own();
    const Place at = locate(i);
    store64(blocks_[at.block].data() + at.within * stride_ + key_length_, offset);
}

// Restores the rule that starts_[b] counts the slots before block b, after block `after` gained or
// lost one.
void KeyArray::shift_starts(std::size_t after, std::ptrdiff_t by) {
    for (std::size_t b = after + 1; b < starts_.size(); ++b) starts_[b] = std::size_t(std::ptrdiff_t(starts_[b]) + by);
}

// `at` runs from 0 to size() and must be where k belongs, as a lower or upper bound gives it; the
// order is not checked here.
void KeyArray::insert(std::size_t at, std::string_view k, std::uint64_t offset) {
    own();
    if (blocks_.empty()) {
        blocks_.push_back(new_block());
        starts_.push_back(0);
    }
    Place place = locate(at);
    if (slots_in(place.block) == per_block_) {
        const std::size_t b = place.block;
        // Slots added at the end open a block of their own, so that an array built in order
        // has full blocks; elsewhere the full block splits in halves.
        const std::size_t keep = place.within == per_block_ ? per_block_ : per_block_ / 2;
        std::vector<std::uint8_t> second = new_block();
        auto cut = blocks_[b].begin() + std::ptrdiff_t(keep * stride_);
        second.assign(cut, blocks_[b].end());
        blocks_[b].erase(cut, blocks_[b].end());
        blocks_.insert(blocks_.begin() + std::ptrdiff_t(b + 1), std::move(second));
        // Still the count without the new slot; shift_starts() at the end adds it for the blocks
        // behind the one that takes it.
        starts_.insert(starts_.begin() + std::ptrdiff_t(b + 1), starts_[b] + keep);
        if (place.within >= keep) place = {b + 1, place.within - keep};
    }
    std::vector<std::uint8_t>& block = blocks_[place.block];
    const auto where = block.begin() + std::ptrdiff_t(place.within * stride_);
    // Opens a gap of one slot. The block is not full here, so this stays within the bytes
    // new_block() reserved.
    block.insert(where, stride_, std::uint8_t(0));
    std::uint8_t* slot = block.data() + place.within * stride_;
    write_key(slot, key_length_, k);
    store64(slot + key_length_, offset);
    ++count_;
    shift_starts(place.block, 1);
}

void KeyArray::merge_small(std::size_t b) {
    // Neighbours that fit in half a block together become one, so that deletes cannot
    // leave many near-empty blocks to search and step through.
    auto fits = [this](std::size_t first) { return slots_in(first) + slots_in(first + 1) <= per_block_ / 2; };
    // The number of blocks stands for "no pair found". With 8 slots per block, neighbours of 1 and
    // 3 slots merge, but 2 and 3 stay apart.
    std::size_t first = blocks_.size();
    if (b + 1 < blocks_.size() && fits(b)) first = b;
    else if (b > 0 && fits(b - 1)) first = b - 1;
    if (first == blocks_.size()) return;
    std::vector<std::uint8_t>& into = blocks_[first];
    const std::vector<std::uint8_t>& from = blocks_[first + 1];
    into.insert(into.end(), from.begin(), from.end());
    blocks_.erase(blocks_.begin() + std::ptrdiff_t(first + 1));
    // The joined block keeps its own start, and later starts are unchanged, as no slot changed its
    // index.
    starts_.erase(starts_.begin() + std::ptrdiff_t(first + 1));
}

void KeyArray::erase(std::size_t at) {
    own();
    const Place place = locate(at);
    std::vector<std::uint8_t>& block = blocks_[place.block];
    const auto first = block.begin() + std::ptrdiff_t(place.within * stride_);
    block.erase(first, first + std::ptrdiff_t(stride_));
    --count_;
    // Done before a block is removed, while place.block still names the right entry of starts_.
    shift_starts(place.block, -1);
    // An empty block cannot stay: bound() reads the first key of the blocks it probes.
    if (block.empty()) {
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(place.block));
        starts_.erase(starts_.begin() + std::ptrdiff_t(place.block));
    } else {
        merge_small(place.block);
    }
}

void KeyArray::rekey(std::size_t from, std::string_view k, std::uint64_t offset) {
    // Out of its old place and into its new one: each moves the slots of one block at most.
    erase(from);
    // The place is looked up after the erase, since that moves later slots down: with keys 1, 3,
    // 5, giving the first the key 4 inserts at 1, not 2. k must not point into this array, whose
    // bytes have moved by now.
    insert(lower_bound(k), k, offset);
}

// `out` needs room for size() slots. Blocks are written in order, giving the layout that take()
// reads.
void KeyArray::copy_raw(std::span<std::uint8_t> out) const {
    if (holder_) {
        std::copy(borrowed_.begin(), borrowed_.end(), out.begin());
        return;
    }
    auto to = out.begin();
    for (const auto& block : blocks_) to = std::copy(block.begin(), block.end(), to);
}

// A refused input leaves the array empty, not as it was. raw must not lie in the array's own
// blocks, which clear() frees first.
bool KeyArray::assign_raw(std::span<const std::uint8_t> raw) {
    clear();
    if (stride_ == 0 || raw.size() % stride_ != 0) return false;
    take(raw);
    return true;
}

bool KeyArray::borrow_raw(std::span<const std::uint8_t> raw, std::shared_ptr<const void> holder) {
    clear();
    // A null holder is refused because holder_ also marks the borrowed state. The holder has to
    // keep raw's bytes alive.
    if (stride_ == 0 || raw.size() % stride_ != 0 || !holder) return false;
    holder_ = std::move(holder);
    borrowed_ = raw;
    return true;
}

// Calls f for each stretch of adjoining slots with its address, its count (at least 1) and the
// slot before it, null at index 0. That last one lets a check compare keys across a block
// boundary. `to` must not exceed size().
template <class F>
void KeyArray::for_each_run(std::size_t from, std::size_t to, F f) const {
    if (from >= to) return;
    if (holder_) {
        const std::uint8_t* p = borrowed_.data();
        f(p + from * stride_, to - from, from > 0 ? p + (from - 1) * stride_ : nullptr);
        return;
    }
    const std::uint8_t* previous = from > 0 ? slot(from - 1) : nullptr;
    Place place = locate(from);
    for (std::size_t i = from; i < to; ++place.block, place.within = 0) {
        const std::uint8_t* run = blocks_[place.block].data() + place.within * stride_;
        const std::size_t n = std::min(slots_in(place.block) - place.within, to - i);
        f(run, n, previous);
        previous = run + (n - 1) * stride_;
        i += n;
    }
}

bool KeyArray::strictly_sorted(std::size_t from, std::size_t to) const {
    // An open checks every slot of the key file: this runs at memory speed, the common
    // 8-byte key compared as one big-endian number (the order of a byte-wise compare).
    to = std::min(to, size());
    // Slot 0 has nothing before it to compare with; starting at 1 also means that previous_slot is
    // never null below.
    from = std::max<std::size_t>(from, 1);
    const std::size_t stride = stride_;
    const std::uint32_t key_length = key_length_;
    bool ascending = true;
    for_each_run(from, to, [&](const std::uint8_t* p, std::size_t n, const std::uint8_t* previous_slot) {
        if (key_length == 8) {
            std::uint64_t previous = big_endian64(previous_slot);
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t next = big_endian64(p + i * stride);
                // Strictly less, so a duplicate key fails too. The loop runs on after a failure
                // rather than branch at each slot.
                ascending &= previous < next;
                previous = next;
            }
            return;
        }
        for (std::size_t i = 0; i < n && ascending; ++i) {
            ascending = std::memcmp(previous_slot, p + i * stride, key_length) < 0;
            previous_slot = p + i * stride;
        }
    });
    return ascending;
}

namespace {
// Divisibility without a division per slot: with step = odd * 2^shift, x is a multiple of
// step exactly when x times the inverse of odd (mod 2^64), rotated right by shift, is at
// most (2^64 - 1) / step.
struct Grid {
    // Needs a step other than 0, for the division, and an end not below first, or span would wrap;
    // callers check both.
    Grid(std::uint64_t first, std::uint64_t end, std::uint64_t step)
        : first(first), span(end - first), shift(std::countr_zero(step)), most(~std::uint64_t(0) / step) {
        const std::uint64_t odd = step >> shift;
        inverse = odd;  // Newton's iteration, each step doubling the correct bits
        // An odd number is its own inverse in the lowest 3 bits, so the rounds give 6, 12, 24, 48
        // and 96 correct bits, past the 64 needed.
        for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
    }
    bool holds(std::uint64_t offset) const {
        const std::uint64_t x = offset - first;  // below `first` wraps to a large value
        // With first 100 and step 12 (odd 3, shift 2), offset 124 gives x = 24, the product 8 and,
        // rotated, 2: on the grid. Offset 126 gives x = 26, whose product has bit 1 set; rotated,
        // that becomes the top bit, far above `most`.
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
    // An empty range passes whatever the grid, so this comes before the test of step and end.
    if (from >= to) return true;
    if (step == 0 || end < first) return false;
    const Grid grid(first, end, step);
    const std::size_t stride = stride_;
    const std::uint32_t key_length = key_length_;
    bool on_grid = true;
    for_each_run(from, to, [&](const std::uint8_t* p, std::size_t n, const std::uint8_t*) {
        for (std::size_t i = 0; i < n; ++i) on_grid &= grid.holds(load64(p + i * stride + key_length));
    });
    return on_grid;
}

KeyArray::Soundness KeyArray::soundness(std::uint64_t first, std::uint64_t end, std::uint64_t step, std::size_t from,
                                        std::size_t to) const {
    to = std::min(to, size());
    // Other key lengths, empty ranges and impossible grids go to the two separate checks, which
    // settle those cases themselves.
    if (key_length_ != 8 || step == 0 || end < first || from >= to)
        return {strictly_sorted(from, to), offsets_on_grid(first, end, step, from, to)};
    // The common 8-byte key: one pass, each slot's key and offset read together.
    const Grid grid(first, end, step);
    Soundness s;
    for_each_run(from, to, [&](const std::uint8_t* p, std::size_t n, const std::uint8_t* previous_slot) {
        std::uint64_t previous = previous_slot ? big_endian64(previous_slot) : 0;
        bool first_slot = !previous_slot;
        for (std::size_t i = 0; i < n; ++i, first_slot = false) {
            const std::uint8_t* slot = p + i * 16;
            const std::uint64_t key = big_endian64(slot);
            // first_slot excuses index 0 from the comparison: without it, a first key of eight
            // zero bytes would fail against the 0 that stands in for its predecessor.
            s.sorted &= first_slot | (previous < key);
            s.on_grid &= grid.holds(load64(slot + 8));
            previous = key;
        }
    });
    return s;
}

}  // namespace rt::files::catalog
