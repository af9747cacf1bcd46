#pragma once
// Runtime queues: entries go in and out through the queue's line record, named by the
// queue control block. The contents belong to the runtime until queue_free; they are
// kept beside the block, keyed by the control block, so its state bytes stay as laid out.
// Every entry is as long as the control block's line length.
//
// Errors: add, get, put, insert and delete set the error code: 0 on success,
// err::entry_not_found (with a text naming the entry) for an entry that does not exist,
// in which case the line record and the queue are left as they were.
#include <cstdint>
#include <span>

#include "runtime/control_blocks.h"

namespace rt {

void queue_add(QueueControlBlock& q);  // appends the line record
void queue_get(QueueControlBlock& q,
               std::int32_t entry);     // entry from 1 into the line record; becomes the entry last read
void queue_put(QueueControlBlock& q);   // writes the line record over the entry last read
void queue_free(QueueControlBlock& q);  // empties the queue; no entry is last read
std::int32_t queue_count(QueueControlBlock& q);

// For the runtime's own list box and screen engine.
void queue_insert(QueueControlBlock& q,
                  std::int32_t before_entry);  // line record inserted before an entry (count+1 = append)
void queue_delete(QueueControlBlock& q, std::int32_t entry);
std::span<const std::uint8_t> queue_entry(QueueControlBlock& q,
                                          std::int32_t entry);  // empty when absent; valid until the queue changes

}  // namespace rt
