/*
 * Splits a command's words into operands and options against the command's list of known options,
 * and joins workspace file names to the -C directory. parse_arguments makes one pass and returns a
 * Refusal at the first fault, so a caller gets a complete Arguments or none. It leaves directory
 * unset, and until that is filled in the path functions give the bare file name.
 */
#include "arguments.h"

#include "display_text.h"

namespace kromats_style {

std::optional<std::string> Arguments::value(std::string_view option) const {
    const auto found = options.find(option);
    if (found == options.end()) return std::nullopt;
    return found->second;
}

std::string workspace_bytes(const Arguments& arguments, std::string_view file) {
    if (!arguments.directory) return std::string(file);
    const std::string& dir = *arguments.directory;
    if (file == ".") return dir;
    return dir + (dir.ends_with('/') ? "" : "/") + std::string(file);
}

std::string workspace_path(const Arguments& arguments, std::string_view file) {
    return shown_name(workspace_bytes(arguments, file));
}

Outcome<Arguments> parse_arguments(std::span<const std::string> arguments, std::span<const KnownOption> options) {
    Arguments parsed;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (options_ended || a == "-" || !a.starts_with("-")) {
            parsed.operands.push_back(a);
            continue;
        }
        if (a == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = a.find('=');
        // Without an '=' the count is npos, which keeps the whole word; --format=json gives
        // --format.
        const std::string_view name = std::string_view(a).substr(0, equals);
        const KnownOption* known = nullptr;
        for (const KnownOption& o : options)
            if (o.name == name) known = &o;
        if (!known) return Refusal{"unknown option '" + shown_argument(a) + "'"};
        if (known->value_name.empty()) {
            if (equals != std::string::npos) return Refusal{"the option " + std::string(name) + " takes no value"};
            parsed.options[std::string(name)] = "";
        } else if (equals != std::string::npos) {
            // Assignment lets a repeated option keep its last value; only the first '=' splits, so
            // --description=a=b gives a=b.
            parsed.options[std::string(name)] = a.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next word is taken even when it starts with '-', and the increment keeps it from
            // being read again as an operand.
            parsed.options[std::string(name)] = arguments[++i];
        } else {
            return Refusal{"the option " + std::string(name) + " needs a value " + std::string(known->value_name)};
        }
    }
    return parsed;
}

}  // namespace kromats_style
