#pragma once
// A command's arguments: its options (--name, --name VALUE or --name=VALUE, anywhere
// among the operands) and its operands. "--" ends the options; "-" is an operand.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.h"

namespace kromats_style {

struct OptionSpec {
    std::string_view name;        // "--format"
    std::string_view value_name;  // "F"; empty for an option without a value
};

struct Arguments {
    std::vector<std::string> operands;
    std::map<std::string, std::string, std::less<>> options;  // a flag maps to ""

    bool has(std::string_view option) const { return options.find(option) != options.end(); }
    std::optional<std::string> value(std::string_view option) const;
};

// Refused (a usage error) for an option the command does not take or a value that is missing.
Outcome<Arguments> parse_arguments(std::span<const std::string> arguments, std::span<const OptionSpec> options);

// An argument shown back to the user: control characters as \xNN, so that whatever was
// typed cannot drive the terminal.
std::string shown_argument(std::string_view argument);

}  // namespace kromats_style
