#pragma once
// Starting and ending the program, records cleared by their type descriptors.
#include <cstdint>
#include <span>
#include <type_traits>

#include "runtime/address.h"

namespace rt {

// Runs the program whose module header starts image.data: attaches the image, runs the
// initialisers in the order of the procedure table (reached through the code table),
// then the root procedure. Returns the exit status: 0 after a normal end, or the code
// given to halt. The display backend must have been chosen before (see display.h).
// The image stays attached after start returns (until the next start or detach), so
// that its data can still be inspected.
int start(ProgramImage image, CodeEntry root);

// The status the last start returned (0 before any start).
int exit_status();

void begin_initialisation();
void end_initialisation();
bool initialising();  // between begin- and end-initialisation

// Ends the program at once with this exit code, from any depth: the shutdown hooks run
// (open files commit their state, the display is restored), the message the user saw
// last is repeated on standard error (kept_message.h; each start begins with none
// kept), and start() returns the code. Inside start this unwinds the program's frames
// with a runtime-private exception that only start catches; program code never sees
// it (it must not be called from a destructor or a noexcept function). Outside start
// it runs the hooks and exits.
[[noreturn]] void halt(int exit_code);

// Clears a record driven by its type descriptor: texts blank, numbers 0. The descriptor
// is checked completely first: when it is malformed or names a field outside the record,
// nothing is changed and the result is false. Mode 0 is the only mode.
bool clear(std::span<std::uint8_t> record, std::span<const std::uint8_t> type_descriptor, int mode = 0);

// The bytes of a record of the program's data, as clear takes them.
template <class Record>
std::span<std::uint8_t> bytes_of(Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>, "a record of the program's data is plain bytes");
    return {reinterpret_cast<std::uint8_t*>(&record), sizeof record};
}

// Called first by each program (kromats, kromats-style): a write beyond the file size
// limit (ulimit -f) then fails with "Disk Full" instead of ending the process.
void fail_writes_beyond_size_limit();

// Called by halt and at normal end so that open files reach disk; drivers and the display
// register here. Each hook is registered once (a second add is ignored) and they run
// in reverse order of registration, once per end of the program.
using ShutdownHook = void (*)();
void add_shutdown_hook(ShutdownHook hook);
void run_shutdown_hooks();

}  // namespace rt
