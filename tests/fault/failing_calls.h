#pragma once
// Storage that says no on request: the fault tests' executable carries its own pwrite,
// fdatasync, fsync, rename, renameat2, link, ftruncate, pread (failing_calls.cpp), which
// the drivers' calls reach before the C library's. Each passes its call on unless a rule
// makes it fail, as a failing disk would, with the errno it names; or, for a race, lets
// another program act just before it.
namespace fault_test {

enum class Call { write, fdatasync, fsync, rename, link, ftruncate, count };

const char* call_name(Call call);

// Calls of `call` numbered `first` to `last` (from 1, counted from now on) fail with
// `error`; the others go through. One rule per kind of call; a new one replaces it.
void fail_calls(Call call, int first, int last, int error);
void fail_nothing();  // every rule gone, the cut and the new file below too

// Another program cutting a file short under a reader: just before the next read of the
// file that `name` names now at `offset`, a second process cuts that file to `size` bytes
// (the executable's pread and pread64 wait for it). Once; a new one replaces it.
void cut_before_read(const char* name, long offset, long size);

// Another program taking a name meanwhile: just before the next call of `call` (link, or
// rename, renameat2 included), a file `name` with `content` appears. Once; a new one
// replaces it.
void appear_before(Call call, const char* name, const char* content);

}  // namespace fault_test
