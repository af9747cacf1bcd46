#pragma once
// Terminal keys (ncurses key codes and characters) as the engine's key codes.
#include <optional>

namespace rt::terminal {

// A function key from get_wch's KEY_CODE_YES result; empty when the engine has no use for it.
std::optional<int> translate_function_key(int curses_key);

// A character from get_wch (Unicode in a UTF-8 locale, else the byte); empty for
// control characters the engine has no use for. Esc is handled by the caller.
std::optional<int> translate_character(unsigned int ch, bool utf8);

// Esc followed at once by this character: Alt+letter (or Alt+digit); empty otherwise.
std::optional<int> alt_key(unsigned int ch);

}  // namespace rt::terminal
