/*
 * Reads the command line from left to right and turns it into one exit status. Options ahead of
 * the command are taken in a loop, and the first word that is not part of -C decides what runs,
 * with the words after it as its own arguments. A command's help, its options and its number of
 * operands are dealt with before the directory is entered, so a mistake in usage is reported
 * without going there.
 */
#include "tool.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "command_table.h"
#include "driver_refusal.h"
#include "exit_status.h"
#include "kromats/build_info.h"
#include "output.h"
#include "program_block.h"
#include "runtime/directory.h"
#include "runtime/errors.h"

namespace kromats_style {
namespace {

int answer(std::string_view text) {
    write_out(text);
    // Text that could not be written out makes the run fail, so a script does not take cut-off
    // output for a success.
    return output_written() ? status_done : status_refused;
}

bool asks_for_help(std::string_view a) { return a == "--help" || a == "-h"; }

int run_command(const Command& command, std::span<const std::string> rest, const std::optional<std::string>& dir) {
    const std::string_view who = command.name;
    // Runs ahead of the parsing, so a request for help is answered even beside faulty arguments.
    // After "--" the words are operands, and "--help" is one of them.
    for (const std::string& a : rest) {
        if (a == "--") break;
        if (asks_for_help(a)) return answer(command_usage(command));
    }
    Outcome<Arguments> parsed = parse_arguments(rest, command.options);
    if (!parsed) return usage_error(who, parsed.refusal());
    const std::size_t n = parsed->operands.size();
    if (n < command.min_operands)
        return usage_error(who,
                           "missing arguments: " + std::string(command.name) + " " + std::string(command.synopsis));
    // Operands count from 0, so the one at the maximum is the first too many: with a maximum of 1,
    // operands[1] is named.
    if (n > command.max_operands)
        return usage_error(who,
                           "too many arguments ('" + shown_argument(parsed->operands[command.max_operands]) + "')");
    parsed->directory = dir;

    // Stands as a named local so that it lasts until the command has returned.
    ProgramBlock program_block;
    // From where the command ran, so that a command may come back there (import's FILE).
    if (dir && rt::enter_directory_from_start(*dir) != rt::err::none) return refused(driver_refusal());
    return command.run(*parsed);
}

// help [COMMAND]: the tool's help, or a command's.
int run_help(std::span<const std::string> rest) {
    if (rest.empty()) return answer(tool_usage());
    if (rest.size() > 1) return usage_error("", "too many arguments ('" + shown_argument(rest[1]) + "')");
    const Command* command = find_command(rest[0]);
    if (!command) return usage_error("", "unknown command '" + shown_argument(rest[0]) + "'");
    return answer(command_usage(*command));
}

// --help and --version answer alone: anything after them is a mistake.
int run_alone(std::string_view option, std::span<const std::string> rest, const std::string& text) {
    if (!rest.empty())
        return usage_error("", std::string(option) + " takes no arguments ('" + shown_argument(rest[0]) + "')");
    return answer(text);
}

}  // namespace

int run_tool(std::span<const std::string> arguments) {
    std::optional<std::string> directory;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const std::span<const std::string> rest = arguments.subspan(i + 1);
        if (asks_for_help(a)) return run_alone(a, rest, tool_usage());
        if (a == "--version")
            return run_alone(a, rest, std::string(tool_name) + " " + std::string(kromats::build::version) + "\n");
        if (a == "-C") {
            if (i + 1 == arguments.size()) return usage_error("", "the option -C needs a directory DIR");
            // Stepping the index here uses up the directory, so the loop does not take it for a
            // command. A later -C replaces an earlier one.
            directory = arguments[++i];
        } else if (a.starts_with("-C")) {
            // The joined form: "-Cstyles" gives "styles". It has to be tested before the general
            // "-" case, which would refuse it.
            directory = a.substr(2);
        } else if (a.starts_with("-")) {
            return usage_error("", "unknown option '" + shown_argument(a) + "'");
        } else if (a == "help") {
            return run_help(rest);
        } else if (const Command* command = find_command(a)) {
            return run_command(*command, rest, directory);
        } else {
            return usage_error("", "unknown command '" + shown_argument(a) + "'");
        }
    }
    // Reached when there are no arguments or nothing but -C options.
    return usage_error("", "no command given");
}

}  // namespace kromats_style
