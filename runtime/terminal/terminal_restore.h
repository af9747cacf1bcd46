#pragma once
// Giving the terminal back from where ncurses may not be called: a signal handler, or a
// std::terminate that may come from inside ncurses or an allocation. What endwin would
// send (attributes off, mouse reporting off, keypad and cursor normal, the main screen
// back), xterm's Alt key as before, and the terminal modes the program started with are captured while ncurses is
// set up, and given back with write(2) and tcsetattr(3) alone, both async-signal-safe.
#include <string_view>

namespace rt::terminal {

// xterm's Alt key for the session: its modes metaSendsEscape (1036) and altSendsEscape
// (1039) saved and set, so that Alt+letter arrives as Esc and the letter whatever the
// user's resources say (by default xterm sends an 8-bit character, which in UTF-8 is a
// letter such as "á"); and the saved values put back at every end. Terminals without
// these modes, tmux and GNU screen among them, ignore both sequences.
inline constexpr std::string_view alt_sends_escape = "\x1b[?1036;1039s\x1b[?1036;1039h";
inline constexpr std::string_view alt_as_before = "\x1b[?1036;1039r";

// Keeps the terminal modes the program found (the shell's). Call before ncurses changes
// them: reading them back from ncurses later would switch the keypad off on the way.
void note_shell_modes();

// Captures the reset sequences of the terminal ncurses runs on and arms
// give_back_terminal_now. Call with ncurses set up, before any signal handler that uses it.
void prepare_terminal_give_back();
// Disarms it: the terminal is given back the ordinary way.
void forget_terminal_give_back();

// Writes the reset sequences and sets the shell modes, once; async-signal-safe.
void give_back_terminal_now();

}  // namespace rt::terminal
