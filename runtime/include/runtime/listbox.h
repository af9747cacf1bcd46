#pragma once
// zorbrows: the scrolling list of an indexed file along one key, shown in the list
// field (field 1) of the topmost screen.
//
// The caller calls list_step in a loop and acts on each result:
//  - line_wanted: a record to show is in the file's record buffer; the caller formats its
//    line into the queue's line record and calls again (the list box appends the line);
//  - event: an event the caller must handle (event_field(), key_code()); the record
//    buffer holds the highlighted record, read afresh. Moves through the list and focus
//    moves away from it are handled inside list_step and never reach the caller;
//  - empty: the list has nothing to show (given once each time it becomes empty; while
//    it stays empty, list_step waits for events);
//  - anything else: call again.
// After an event the caller may add, change or delete records through the driver; the
// next list_step brings the list in step: the highlight goes to the record the driver
// holds as current (one just added or changed), else to the record that was highlighted,
// its neighbour after it, or the last one. Only the visible page is ever read.
#include <cstdint>

#include "runtime/drivers.h"

namespace rt {

namespace list_result {
inline constexpr int line_wanted = 1;  // a record is in the record buffer: fill the queue's line record
inline constexpr int event = 2;  // event_field()/key_code() for the program; the buffer holds the highlighted record
inline constexpr int empty = 3;  // nothing to show
}  // namespace list_result

void list_start(int o1, int o2, int o3, int o4, int o5, int o6, int o7);  // options have no effect
int list_step(DriverEntry driver, FileControlBlock& fcb, QueueControlBlock& queue, Address key,
              FileControlBlock& fcb_again, DriverEntry driver_again);
void list_end();

}  // namespace rt
