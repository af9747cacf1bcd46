// Queue contents, kept beside the queue control blocks and keyed by them.
#include "runtime/queues.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "runtime/errors.h"

namespace rt {
namespace {

struct QueueStore {
    std::vector<std::vector<std::uint8_t>> entries;
    std::int32_t last_read = 0;  // 0: none
};

std::map<const QueueControlBlock*, QueueStore>& stores() {
    static std::map<const QueueControlBlock*, QueueStore> s;
    return s;
}

QueueStore& store_of(const QueueControlBlock& q) { return stores()[&q]; }

std::span<std::uint8_t> line_record(const QueueControlBlock& q) {
    return ProgramMemory::bytes(q.line_record.address(), q.line_length.get());
}

bool exists(const QueueStore& s, std::int32_t entry) { return entry >= 1 && std::size_t(entry) <= s.entries.size(); }

void missing_entry(std::int32_t entry) {
    set_error(err::entry_not_found, {}, "Queue entry " + std::to_string(entry) + " not found");
}

}  // namespace

void queue_add(QueueControlBlock& q) { queue_insert(q, queue_count(q) + 1); }

void queue_get(QueueControlBlock& q, std::int32_t entry) {
    QueueStore& s = store_of(q);
    if (!exists(s, entry)) return missing_entry(entry);
    const std::vector<std::uint8_t>& stored = s.entries[std::size_t(entry - 1)];
    std::span<std::uint8_t> line = line_record(q);
    std::copy_n(stored.begin(), std::min(stored.size(), line.size()), line.begin());
    s.last_read = entry;
    clear_error();
}

void queue_put(QueueControlBlock& q) {
    QueueStore& s = store_of(q);
    if (!exists(s, s.last_read)) return missing_entry(s.last_read);
    std::span<const std::uint8_t> line = line_record(q);
    s.entries[std::size_t(s.last_read - 1)].assign(line.begin(), line.end());
    clear_error();
}

void queue_free(QueueControlBlock& q) { stores().erase(&q); }

std::int32_t queue_count(QueueControlBlock& q) {
    auto it = stores().find(&q);
    return it == stores().end() ? 0 : std::int32_t(it->second.entries.size());
}

void queue_insert(QueueControlBlock& q, std::int32_t before_entry) {
    QueueStore& s = store_of(q);
    if (before_entry < 1 || std::size_t(before_entry) > s.entries.size() + 1) return missing_entry(before_entry);
    std::span<const std::uint8_t> line = line_record(q);
    s.entries.emplace(s.entries.begin() + (before_entry - 1), line.begin(), line.end());
    if (s.last_read >= before_entry) ++s.last_read;  // it stays on the same entry
    clear_error();
}

void queue_delete(QueueControlBlock& q, std::int32_t entry) {
    QueueStore& s = store_of(q);
    if (!exists(s, entry)) return missing_entry(entry);
    s.entries.erase(s.entries.begin() + (entry - 1));
    if (s.last_read == entry) s.last_read = 0;
    else if (s.last_read > entry) --s.last_read;
    clear_error();
}

std::span<const std::uint8_t> queue_entry(QueueControlBlock& q, std::int32_t entry) {
    auto it = stores().find(&q);
    if (it == stores().end() || !exists(it->second, entry)) return {};
    return it->second.entries[std::size_t(entry - 1)];
}

}  // namespace rt
