#pragma once
// The tool's commands: what each is called, what it takes, its help, and what runs it.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "arguments.h"

namespace kromats_style {

struct Command {
    std::string_view name;
    std::string_view synopsis;  // the arguments: "NAME [--mono] [--no-color]"
    std::string_view summary;   // one line for the tool's help
    std::string_view help;      // the command's help after its usage line, each line ended by a line feed
    std::span<const KnownOption> options;
    std::size_t min_operands, max_operands;
    int (*run)(const Arguments&);
};

std::span<const Command> commands();
const Command* find_command(std::string_view name);  // null for a name no command has

std::string tool_usage();
std::string command_usage(const Command& command);

}  // namespace kromats_style
