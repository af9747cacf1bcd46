#pragma once
// The message the user saw last (the program's message box or the stop box). The
// program's message lines are blanked once the box is closed, so the runtime keeps a
// copy: when halt ends the program, the message that led there is repeated as one line
// on standard error after the terminal is restored, for the user's shell and for logs.
#include <span>
#include <string>
#include <string_view>

namespace rt {

// Replaces the kept message by these lines (as shown; blank ones are dropped later).
void keep_message(std::span<const std::string_view> lines);
void forget_message();

// The kept lines without their outer blanks, empty ones dropped, joined by "; "
// (control characters as blanks): "" when no message is kept.
std::string kept_message();

}  // namespace rt
