#pragma once
// A process killed between two system calls, on request: the model tests' executable
// carries its own pwrite, fdatasync, fsync, rename, renameat2, link, unlink and ftruncate
// (killing_calls.cpp), the calls by which the drivers change what is on disk. Each is
// counted; the one chosen kills the process with SIGKILL before it is made, or, for a
// write, after half of its bytes, as a kill in the middle of a write that spans pages may
// leave it. A kill between any two other calls leaves the disk as one of these does.
//
// Syncs are counted but not made while skip_syncs() holds: what a killed process wrote
// stays in the page cache all the same, and the tests make thousands of changes.
namespace model_test {

// Calls counted from now on; the `nth` (from 1) kills the process, torn when it is a write
// and `torn` is set. 0: none.
void kill_at_call(long nth, bool torn);
long calls_counted();
void skip_syncs(bool skip);

}  // namespace model_test
