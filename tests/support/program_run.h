#pragma once
// A program run as its own process, the way a shell or a script runs it: with its
// arguments, in a directory, standard input given, standard output and standard error
// collected; or on a pseudo-terminal, for what it does when its output is a terminal.
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
    int status = -1;  // the exit status; 128 + the signal that ended it
    std::string out, err;
};

// The environment of every run is the test's, without the variables that choose colours
// (TERM, COLORTERM, NO_COLOR), plus these NAME=value settings.
ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& dir, const std::string& input = {},
                       const std::vector<std::string>& environment = {});

// The same with standard output (and input) on a pseudo-terminal in raw mode, so `out`
// holds the bytes exactly as written; standard error still goes to `err`.
ProgramRun run_program_on_terminal(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                   const std::filesystem::path& dir, const std::vector<std::string>& environment);

}  // namespace test_support
