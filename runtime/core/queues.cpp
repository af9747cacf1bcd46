// Queue contents, kept beside the queue control blocks and keyed by them.
#include "runtime/queues.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/errors.h"

namespace rt {
namespace {

// The entries in blocks of a fixed number of them (a power of two, so an entry is found by
// a shift and a mask): a queue is filled line by line, the element list's from a whole
// style file, and blocks are added as it grows, never moved, copied or allocated anew,
// as one growing array would be.
struct QueueStore {
    static constexpr int block_shift = 10;
    static constexpr std::size_t per_block = std::size_t(1) << block_shift;

    std::size_t length = 0;  // of every entry: the line length when the queue got its first
    std::int32_t count = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
    std::int32_t last_read = 0;  // 0: none

    std::uint8_t* entry(std::int32_t e) {
        const std::size_t i = std::size_t(e - 1);
        return blocks[i >> block_shift].get() + (i & (per_block - 1)) * length;
    }
    std::uint8_t* grow() {  // one more entry at the end, its bytes as they come
        if (std::size_t(count) == blocks.size() * per_block)
            blocks.push_back(
                std::unique_ptr<std::uint8_t[]>(new std::uint8_t[per_block * std::max<std::size_t>(length, 1)]));
        return entry(++count);
    }
    void shrink() {  // the last entry gone
        if (std::size_t(--count) == (blocks.size() - 1) * per_block) blocks.pop_back();
    }
};

std::map<const QueueControlBlock*, QueueStore>& stores() {
    static std::map<const QueueControlBlock*, QueueStore> s;
    return s;
}

// The queue used last, remembered: a queue is mostly filled and read entry after entry.
// Its store stays where it is in the map until queue_free erases it.
struct LastUsed {
    const QueueControlBlock* queue = nullptr;
    QueueStore* store = nullptr;
};
LastUsed last_used;

[[gnu::noinline]] QueueStore& store_of_another(const QueueControlBlock& q) {
    last_used = {&q, &stores()[&q]};
    return *last_used.store;
}
QueueStore& store_of(const QueueControlBlock& q) {
    if (last_used.queue == &q) [[likely]]
        return *last_used.store;
    return store_of_another(q);
}

std::span<std::uint8_t> line_record(const QueueControlBlock& q) {
    return ProgramMemory::bytes(q.line_record.address(), q.line_length.get());
}

bool exists(const QueueStore& s, std::int32_t entry) { return entry >= 1 && entry <= s.count; }

// A line of 16 to 64 bytes (every line of the program's queues) copied inline in 16-byte
// pieces, rather than by a call made for each entry a Save gets: from the start, and a last
// one that ends where the line ends (bytes 0-15, 16-31 and 29-44 of a 45-byte line). What
// reads the line record straight after a get (a Save composes each element's line from it)
// loads within those pieces: a load inside one store is handed on from it at once, where
// one that spans two waits until both have reached the cache.
void copy_line(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
    if (n < 16 || n > 64) {
        std::memcpy(to, from, n);
        return;
    }
    std::memcpy(to, from, 16);
    if (n > 32) std::memcpy(to + 16, from + 16, 16);
    if (n > 48) std::memcpy(to + 32, from + 32, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
}

void missing_entry(std::int32_t entry) {
    set_error(err::entry_not_found, {}, "Queue entry " + std::to_string(entry) + " not found");
}

// The line record into the stored entry: cut or padded with zero bytes to its length.
void store(QueueStore& s, std::int32_t entry, std::span<const std::uint8_t> line) {
    std::uint8_t* stored = s.entry(entry);
    const std::size_t n = std::min(line.size(), s.length);
    std::copy_n(line.begin(), n, stored);
    std::fill(stored + n, stored + s.length, std::uint8_t(0));
}

}  // namespace

void queue_add(QueueControlBlock& q) { queue_insert(q, store_of(q).count + 1); }

void queue_get(QueueControlBlock& q, std::int32_t entry) {
    QueueStore& s = store_of(q);
    if (!exists(s, entry)) return missing_entry(entry);
    std::span<std::uint8_t> line = line_record(q);
    copy_line(line.data(), s.entry(entry), std::min(s.length, line.size()));
    s.last_read = entry;
    clear_error();
}

void queue_put(QueueControlBlock& q) {
    QueueStore& s = store_of(q);
    if (!exists(s, s.last_read)) return missing_entry(s.last_read);
    store(s, s.last_read, line_record(q));
    clear_error();
}

void queue_free(QueueControlBlock& q) {
    if (last_used.queue == &q) last_used = {};
    stores().erase(&q);
}

std::int32_t queue_count(QueueControlBlock& q) {
    auto it = stores().find(&q);
    return it == stores().end() ? 0 : it->second.count;
}

void queue_insert(QueueControlBlock& q, std::int32_t before_entry) {
    QueueStore& s = store_of(q);
    if (before_entry < 1 || before_entry > s.count + 1) return missing_entry(before_entry);
    std::span<const std::uint8_t> line = line_record(q);
    if (s.count == 0) {
        s.length = line.size();
        s.blocks.clear();
    }
    s.grow();
    // The entries from before_entry on move one place up (none for the usual add at the end).
    for (std::int32_t e = s.count; e > before_entry; --e) std::memcpy(s.entry(e), s.entry(e - 1), s.length);
    store(s, before_entry, line);
    if (s.last_read >= before_entry) ++s.last_read;  // it stays on the same entry
    clear_error();
}

void queue_delete(QueueControlBlock& q, std::int32_t entry) {
    QueueStore& s = store_of(q);
    if (!exists(s, entry)) return missing_entry(entry);
    for (std::int32_t e = entry; e < s.count; ++e) std::memcpy(s.entry(e), s.entry(e + 1), s.length);
    s.shrink();
    if (s.last_read == entry) s.last_read = 0;
    else if (s.last_read > entry) --s.last_read;
    clear_error();
}

std::span<const std::uint8_t> queue_entry(QueueControlBlock& q, std::int32_t entry) {
    auto it = stores().find(&q);
    if (it == stores().end() || !exists(it->second, entry)) return {};
    return {it->second.entry(entry), it->second.length};
}

}  // namespace rt
