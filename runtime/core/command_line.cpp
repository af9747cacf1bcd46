/*
 * Answers --help and --version, refuses any other argument, and writes error lines under the
 * program's name. take_command_line comes first, because it stores the name that program_name and
 * write_error_line use. It returns an exit status once it has answered, and no value when there
 * were no arguments.
 */
#include "runtime/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace rt {
namespace {

std::string& kept_name() {
    static std::string name;
    return name;
}

// Writes the whole text and flushes it; false when it did not reach the stream.
bool write_all(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

// When the text cannot be written, the reason goes to stderr and the intended status gives way to
// usage_error_status, so even a failed --help does not return 0.
int answered(std::FILE* stream, std::string_view text, int status, const ProgramIdentity& identity) {
    if (write_all(stream, text)) return status;
    const std::string reason = std::string(identity.name) + ": cannot write: " + std::strerror(errno) + "\n";
    (void)write_all(stderr, reason);
    return usage_error_status;
}

}  // namespace

std::string shown_argument(std::string_view argument) {
    std::string out;
    for (unsigned char c : argument) {
        if (c < 0x20 || c == 0x7F) {
            // Room for a backslash, x, two hex digits and the terminator: a newline becomes \x0A.
            // Bytes from 0x80 up are copied as they are, which keeps UTF-8 whole.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::optional<int> take_command_line(int argc, const char* const* argv, const ProgramIdentity& identity) {
    kept_name() = std::string(identity.name);
    if (argc <= 1 || argv == nullptr) return std::nullopt;
    // All arguments are checked before one is answered, so "--help x" is an error; with both
    // options given, the first decides.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (argument != "--help" && argument != "--version") {
            const std::string error = std::string(identity.name) + ": unknown argument '" + shown_argument(argument) +
                                      "'\n" + std::string(identity.usage);
            return answered(stderr, error, usage_error_status, identity);
        }
    }
    if (std::string_view(argv[1]) == "--help") return answered(stdout, identity.usage, 0, identity);
    return answered(stdout, std::string(identity.name) + " " + std::string(identity.version) + "\n", 0, identity);
}

std::string_view program_name() { return kept_name(); }

void write_error_line(std::string_view text) {
    // Before take_command_line has run the name is empty, and the line goes out without a prefix.
    const std::string name = kept_name();
    (void)write_all(stderr, (name.empty() ? "" : name + ": ") + std::string(text) + "\n");
}

bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace rt
