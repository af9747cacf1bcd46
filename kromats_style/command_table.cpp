/*
 * Holds the one table of commands and makes the help texts from it. An entry joins what the parser
 * needs (the known options), the bounds on the number of operands, the function that runs the
 * command and the words shown to the user. find_command picks an entry by name, tool_usage prints
 * a summary of all of them, and command_usage prints one in full. The table is constant and lives
 * as long as the program, so the pointers and spans given out stay valid.
 */
#include "command_table.h"

#include <limits>

#include "commands.h"
#include "output.h"

namespace kromats_style {
namespace {

// The upper bound for check, which takes a list of names of any length; no operand count can
// exceed it.
constexpr std::size_t any_number = std::numeric_limits<std::size_t>::max();

// An empty second string marks a flag, for which parse_arguments refuses even "--json="; any other
// string makes a value compulsory and serves only as its name in messages.
constexpr KnownOption list_options[] = {{"--json", ""}};
constexpr KnownOption show_options[] = {{"--mono", ""}, {"--color", "WHEN"}, {"--no-color", ""}};
constexpr KnownOption check_options[] = {{"--min-contrast", "R"}, {"--strict", ""}, {"--format", "F"}};
// Shared by diff, export and import although their help texts list different formats:
// parse_arguments passes any value through, so the name has to be judged after parsing.
constexpr KnownOption format_options[] = {{"--format", "F"}};
// A command line that ends in --colour is refused with "the option --colour needs a value ATTR".
constexpr KnownOption set_options[] = {{"--colour", "ATTR"}, {"--mono", "ATTR"}, {"--description", "TEXT"}};

// The order here is the order in the tool's usage text. The two numbers are the fewest and the
// most operands and have to agree with the synopsis: import has 1 and 2 for NAME [FILE|-]. The
// help text is written by hand, so a new option needs a place both there and in the option array,
// without which parse_arguments refuses it as unknown. The default of 3 in check's help likewise
// repeats default_min_contrast.
constexpr Command table[] = {
    {"list", "[--json]", "the catalog: each style's name and description",
     "Lists the catalog COLORS in key order: each style's name and description.\n"
     "\n"
     "  --json   an array of {\"name\": ..., \"description\": ...} instead\n",
     list_options, 0, 0, run_list},
    {"show", "NAME [--mono] [--color=WHEN]", "a style's elements, painted in their attributes",
     "Shows the elements of the style NAME, one per line: the tag, the colour\n"
     "attribute as a number and by name, the mono attribute, and the description\n"
     "painted in the colour attribute (24-bit colour where COLORTERM says truecolor\n"
     "or 24bit, else 256 colours).\n"
     "\n"
     "  --mono          paint the mono attribute as a monochrome screen shows it\n"
     "  --color=WHEN    auto (the default): paint where standard output is a terminal\n"
     "                  and neither NO_COLOR nor TERM=dumb says otherwise; always;\n"
     "                  never\n"
     "  --no-color      the same as --color=never\n",
     show_options, 1, 1, run_show},
    {"check", "[NAME...] [--strict] [--format F]", "what is wrong in the styles and the catalog",
     "Checks every style of the catalog (or the styles named), and without names also\n"
     "the catalog against the directory. Each finding has a file, a line and a column\n"
     "where it has them, a severity, a code and a message, and names the element it\n"
     "concerns. The codes are listed in kromats-style(1). The exit status is 1 when\n"
     "there is an error (with --strict, a warning too).\n"
     "\n"
     "  --format F         text (the default): FILE:LINE:COLUMN: error|warning: text\n"
     "                     [code]; json: one document; sarif: a SARIF 2.1.0 log;\n"
     "                     github: GitHub Actions workflow commands\n"
     "  --min-contrast R   the lowest contrast ratio that passes (WCAG 2, from 1 to\n"
     "                     21; 3 by default)\n"
     "  --strict           exit with 1 on warnings too\n",
     check_options, 0, any_number, run_check},
    {"set", "NAME TAG [--colour ATTR] [--mono ATTR] [--description TEXT]", "one element of a style changed",
     "Changes the element with the tag TAG in the file of the style NAME, and leaves\n"
     "every other line as it is. ATTR is a number from 0 to 255 or a name as the\n"
     "colour picker shows it (\"Light Cyan on Blue\", in any letter case). Refused\n"
     "when no element or more than one has the tag.\n"
     "\n"
     "  --colour ATTR        the colour attribute\n"
     "  --mono ATTR          the mono attribute\n"
     "  --description TEXT   the description, up to 40 characters\n",
     set_options, 2, 2, run_set},
    {"diff", "A B [--format F]", "the elements in which two styles differ",
     "Compares the styles A and B element by element, matched by tag: an element in\n"
     "one only, or with another colour, mono attribute or description. A style is NAME\n"
     "in the workspace or DIR/NAME in the workspace DIR (from where the command runs).\n"
     "Exit status: 0 the same, 1 different, 2 trouble.\n"
     "\n"
     "  --format F   text (the default) or json\n",
     format_options, 2, 2, run_diff},
    {"export", "NAME [--format json|sty]", "a style as JSON or as its style file",
     "Writes the style NAME on standard output.\n"
     "\n"
     "  --format json   {\"version\": 1, \"name\": ..., \"description\": ..., \"elements\":\n"
     "                  [{\"tag\": ..., \"colour\": ..., \"mono\": ..., \"description\":\n"
     "                  ...}, ...]} (the default)\n"
     "  --format sty    the style file as kromats' Save writes it\n",
     format_options, 1, 1, run_export},
    {"import", "NAME [FILE|-] [--format json|sty]", "a style from JSON or a style file",
     "Reads a style from FILE (from where the command runs, also under -C) or\n"
     "standard input, as export writes it; its own name is not read. A style NAME of\n"
     "the catalog gets the new elements in one atomic rewrite of its file and keeps\n"
     "its catalog description; a new one is added with the description read (none\n"
     "from a style file), its file first and then its record. Malformed input is\n"
     "refused with the place of each fault, and nothing changes.\n"
     "\n"
     "  --format json   the input is JSON (the default)\n"
     "  --format sty    the input is a style file\n",
     format_options, 1, 2, run_import},
    {"copy",
     "FROM TO [DESCRIPTION]",
     "a new style TO as a copy of FROM",
     "Adds the style TO with a copy of FROM's file and FROM's description, or\n"
     "DESCRIPTION. Refused when TO is in the catalog or its file exists.\n",
     {},
     2,
     3,
     run_copy},
};

}  // namespace

std::span<const Command> commands() { return table; }

// The match is exact, letter case included. The result points into the table and is not the
// caller's to free; it is null for a name without an entry, and "help" is one of those.
const Command* find_command(std::string_view name) {
    for (const Command& c : table)
        if (c.name == name) return &c;
    return nullptr;
}

std::string tool_usage() {
    std::string usage = "Usage: " + std::string(tool_name) + " [-C DIR] COMMAND [ARGUMENTS]\n" +
                        "Works on the colour styles of kromats from the command line: the catalog COLORS\n"
                        "and the style files <name>.sty of the current directory, through the same\n"
                        "drivers, locks and atomic rewrites as kromats, so it is safe beside a running\n"
                        "kromats.\n"
                        "\n"
                        "Commands:\n";
    // Two lines for each command, the synopsis and then the summary indented further. Nothing is
    // wrapped here, so long texts in the table make long lines.
    for (const Command& c : table)
        usage += "  " + std::string(c.name) + " " + std::string(c.synopsis) + "\n" + "        " +
                 std::string(c.summary) + "\n";
    // help and the options before the command have no entry in the table, so their lines are kept
    // by hand.
    usage +=
        "  help [COMMAND]\n"
        "        this text, or the command's\n"
        "\n"
        "  -C DIR         work in the directory DIR\n"
        "  -h, --help     show this text (after a command: the command's) and exit\n"
        "  --version      show the version and exit\n"
        "\n"
        "Exit status: 0 done, 1 refused or problems found, 2 a command line it cannot\n"
        "take (diff: 0 the same, 1 different, 2 trouble). The commands, the finding codes\n"
        "and the files are described in kromats-style(1).\n";
    return usage;
}

std::string command_usage(const Command& command) {
    // Wrapped at a blank before the 80th column, the rest indented.
    std::string usage = "Usage: " + std::string(tool_name) + " [-C DIR] " + std::string(command.name);
    // The index in usage where the current output line begins; usage.size() minus it is the length
    // of that line so far.
    std::size_t line_start = 0;
    std::string_view rest = command.synopsis;
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        const std::string_view word = rest.substr(0, blank);
        // The test for npos is needed for the last word: npos + 1 wraps to 0, so substr would give
        // the same rest again and the loop would not end.
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        // The 1 counts the blank before the word. After 70 characters a word of 9 still fits, at
        // exactly 80, and one of 10 goes to the next line.
        if (usage.size() - line_start + 1 + word.size() > 80) {
            // Taken before the append, while size() is still the index of the coming line break;
            // the 1 steps over it.
            line_start = usage.size() + 1;
            // Seven blanks, the width of "Usage: ", put the continued line under the tool's name.
            usage += "\n       ";
        } else {
            usage += " ";
        }
        // A word is added whole, even one too long for a line of its own.
        usage += word;
    }
    // Each help text in the table ends with its own line break, so none is added after it.
    return usage + "\n" + std::string(command.help);
}

}  // namespace kromats_style
