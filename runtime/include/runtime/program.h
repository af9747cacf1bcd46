#pragma once
// Starting and ending the program, records cleared by their type descriptors.
#include <cstdint>
#include <span>

#include "runtime/address.h"

namespace rt {

// Runs the program whose module header starts image.data: attaches the image, runs the
// initialisers in the order of the procedure table (reached through the code table),
// then the root procedure. Returns the exit status: 0 after a normal end, or the code
// given to halt. The display backend must have been chosen before (see display.h).
int start(ProgramImage image, CodeEntry root);

void begin_initialisation();
void end_initialisation();

// Ends the program at once with this exit code, from any depth: open files commit
// their state, the display is restored, and start() returns the code.
[[noreturn]] void halt(int exit_code);

// Clears a record driven by its type descriptor: texts blank, numbers 0.
void clear(std::span<std::uint8_t> record, std::span<const std::uint8_t> type_descriptor, int mode = 0);

// Called by halt and at normal end so that open files reach disk; drivers register here.
using ShutdownHook = void (*)();
void add_shutdown_hook(ShutdownHook hook);

}  // namespace rt
