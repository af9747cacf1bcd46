#pragma once
// The program's command line. The program works on the files of the directory it is
// started in and takes no arguments beyond the two every command-line user tries:
// --help and --version.
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// What the program tells about itself.
struct ProgramIdentity {
    std::string_view name;     // as it prefixes messages: "kromats"
    std::string_view version;  // "1.0"
    std::string_view usage;    // a few lines, each ended by a line feed
};

// The exit status after a wrong argument, or when the answer could not be written.
inline constexpr int usage_error_status = 2;

// Looks at the command line before anything else happens: --help writes the usage and
// --version the name and version on standard output (status 0); any other argument
// gets a one-line error and the usage on standard error (status 2). When more than one
// argument is given, each must be one of the two and the first decides. Returns that
// status, or nothing when there is no argument and the program is to run. Opens no
// file and leaves the terminal alone. The identity's name is kept for the runtime's
// own messages (program_name).
[[nodiscard]] std::optional<int> take_command_line(int argc, const char* const* argv, const ProgramIdentity& identity);

// The name given to take_command_line; empty before.
std::string_view program_name();

// An argument as it may be shown back to the user: control characters as \xNN, so that
// whatever was typed cannot drive the terminal.
std::string shown_argument(std::string_view argument);

// Whether standard output is a terminal, for a tool that paints only what a person reads.
bool standard_output_is_terminal();

// One line of the runtime's own on standard error, after the program's name ("kromats:
// cannot use the terminal ..."), or alone while the program has given none.
void write_error_line(std::string_view text);

}  // namespace rt
