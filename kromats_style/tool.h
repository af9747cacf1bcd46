#pragma once
// kromats-style's command line: [-C DIR] COMMAND [ARGUMENTS], --help, --version.
#include <span>
#include <string>

namespace kromats_style {

// Runs the command line (without the program's own name) and gives the exit status.
int run_tool(std::span<const std::string> arguments);

}  // namespace kromats_style
