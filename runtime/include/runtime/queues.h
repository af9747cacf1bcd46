#pragma once
// Runtime queues: entries go in and out through the queue's line record, named by the
// queue control block. The contents belong to the runtime until queue_free.
#include <cstdint>
#include <span>

#include "runtime/control_blocks.h"

namespace rt {

void queue_add(QueueControlBlock& q);                  // appends the line record
void queue_get(QueueControlBlock& q, std::int32_t entry); // entry from 1; error entry_not_found when absent
void queue_put(QueueControlBlock& q);                  // writes the line record over the entry last read
void queue_free(QueueControlBlock& q);
std::int32_t queue_count(QueueControlBlock& q);

// For the runtime's own list box and screen engine.
void queue_insert(QueueControlBlock& q, std::int32_t before_entry);  // line record inserted before an entry (count+1 = append)
void queue_delete(QueueControlBlock& q, std::int32_t entry);
std::span<const std::uint8_t> queue_entry(QueueControlBlock& q, std::int32_t entry);  // empty when absent

}  // namespace rt
