#pragma once
// Choosing where the screen engine shows its 80 x 25 display. The program's entry
// chooses once, before rt::start; tests use rt::headless::run instead.
namespace rt {

// The terminal (ncursesw). When standard input or output is not a terminal, or TERM
// names a terminal that is unknown or cannot move the cursor, writes a one-line reason
// on standard error and returns false without touching the terminal; the caller then
// exits with status 1. When the terminal is smaller than 80 x 24, a notice asks for a
// larger one until it is resized; q, Esc or Ctrl-C there give the terminal back and
// end the process with status 0 (rt::halt), before the program has done anything. On
// success the terminal is set up and restored again on normal end, on halt and on
// SIGINT/SIGTERM/SIGHUP/SIGQUIT.
[[nodiscard]] bool use_terminal_backend();

// Restores whatever the backend changed (the terminal's modes) and removes it.
// Safe to call more than once; the engine calls it at the end of the program.
void end_display();

}  // namespace rt
