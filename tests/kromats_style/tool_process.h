#pragma once
// kromats-style run as its own process (support/program_run.h): through a pipe, as a
// script runs it, or on a pseudo-terminal.
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_paths.h"
#include "support/program_run.h"

namespace style_tool {

using ToolRun = test_support::ProgramRun;

// <build>/bin/kromats-style, beside the kromats the tests are given.
inline std::filesystem::path tool_binary() { return e2e::binary().parent_path() / "kromats-style"; }

inline ToolRun run_tool(const std::vector<std::string>& arguments, const std::filesystem::path& dir,
                        const std::string& input = {}, const std::vector<std::string>& environment = {}) {
    return test_support::run_program(tool_binary(), arguments, dir, input, environment);
}

inline ToolRun run_on_terminal(const std::vector<std::string>& arguments, const std::filesystem::path& dir,
                               const std::vector<std::string>& environment) {
    return test_support::run_program_on_terminal(tool_binary(), arguments, dir, environment);
}

}  // namespace style_tool
