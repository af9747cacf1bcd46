#pragma once
// zorbrows: the scrolling list of an indexed file along one key, shown in the list
// field (field 1) of the topmost screen.
#include <cstdint>

#include "runtime/drivers.h"

namespace rt {

namespace list_result {
inline constexpr int line_wanted = 1;   // a record is in the record buffer: fill the queue's line record
inline constexpr int event = 2;         // event_field()/key_code() for the program; the buffer holds the highlighted record
inline constexpr int empty = 3;         // nothing to show
}  // namespace list_result

void list_start(int o1, int o2, int o3, int o4, int o5, int o6, int o7);
int list_step(DriverEntry driver, FileControlBlock& fcb, QueueControlBlock& queue, Address key,
              FileControlBlock& fcb_again, DriverEntry driver_again);
void list_end();

}  // namespace rt
