/*
 * Works through the command line in two stages and gives an exit status. run_tool takes the
 * options that stand before the command; the first word without a leading "-" must name a command,
 * and what follows goes to run_command, which parses it by that command's own options and operand
 * limits. The directory of -C is only remembered at first and entered just before the command
 * runs, so help and usage errors do not depend on it.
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

// An answer that could not be written counts as refused, so a script does not take lost output for
// success.
int answer(std::string_view text) {
    write_out(text);
    return output_written() ? status_done : status_refused;
}

int run_command(const Command& command, std::span<const std::string> rest, const std::optional<std::string>& dir) {
    const std::string_view who = command.name;
    // Searched before parsing, so --help wins even beside wrong or missing arguments. After "--"
    // the word is left to parse_arguments.
    for (const std::string& a : rest) {
        if (a == "--") break;
        if (a == "--help") return answer(command_usage(command));
    }
    Outcome<Arguments> parsed = parse_arguments(rest, command.options);
    if (!parsed) return usage_error(who, parsed.refusal());
    const std::size_t n = parsed->operands.size();
    if (n < command.min_operands)
        return usage_error(who,
                           "missing arguments: " + std::string(command.name) + " " + std::string(command.synopsis));
    if (n > command.max_operands)
        return usage_error(who,
                           "too many arguments ('" + shown_argument(parsed->operands[command.max_operands]) + "')");

    // Lives through both the directory change and the command's run.
    ProgramBlock program_block;
    if (dir && rt::enter_directory(*dir) != rt::err::none) return refused(driver_refusal());
    return command.run(*parsed);
}

}  // namespace

int run_tool(std::span<const std::string> arguments) {
    std::optional<std::string> directory;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--help") return answer(tool_usage());
        if (a == "--version") return answer(std::string(tool_name) + " " + std::string(kromats::build::version) + "\n");
        if (a == "-C") {
            if (i + 1 == arguments.size()) return usage_error("", "the option -C needs a directory DIR");
            directory = arguments[++i];
        } else if (a.starts_with("-C")) {
            // The joined form: "-Cstyles" gives "styles". A later -C replaces an earlier one.
            directory = a.substr(2);
        } else if (a.starts_with("-")) {
            return usage_error("", "unknown option '" + shown_argument(a) + "'");
        } else if (const Command* command = find_command(a)) {
            return run_command(*command, arguments.subspan(i + 1), directory);
        } else {
            return usage_error("", "unknown command '" + shown_argument(a) + "'");
        }
    }
    return usage_error("", "no command given");
}

}  // namespace kromats_style
