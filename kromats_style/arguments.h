#pragma once
// A command's arguments: its options (--name, --name VALUE or --name=VALUE, anywhere
// among the operands) and its operands. "--" ends the options; "-" is an operand.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display_text.h"
#include "outcome.h"

namespace kromats_style {

struct KnownOption {
    std::string_view name;        // "--format"
    std::string_view value_name;  // "F"; empty for an option without a value
};

struct Arguments {
    std::vector<std::string> operands;
    std::map<std::string, std::string, std::less<>> options;  // a flag maps to ""
    std::optional<std::string> directory;                     // -C DIR: the workspace, from where the command ran

    bool has(std::string_view option) const { return options.find(option) != options.end(); }
    std::optional<std::string> value(std::string_view option) const;
};

// Refused (a usage error) for an option the command does not take or a value that is missing.
Outcome<Arguments> parse_arguments(std::span<const std::string> arguments, std::span<const KnownOption> options);

// A file of the workspace as a path from where the command ran ("DIR/blue.sty" under -C
// DIR), shown as names are; "." is the workspace itself.
std::string workspace_path(const Arguments& arguments, std::string_view file);
// The same path as the bytes of its names, not shown.
std::string workspace_bytes(const Arguments& arguments, std::string_view file);

}  // namespace kromats_style
