/*
 * Keeps one constant table of the commands, with their texts, options, operand bounds and the
 * functions that run them. Finding a command by name, the tool's help and each command's help all
 * read it, so a new row makes a command both findable and listed. The table has static storage, so
 * the spans and pointers handed out stay good for the whole run.
 */
#include "command_table.h"

#include <limits>

#include "commands.h"
#include "output.h"

namespace kromats_style {
namespace {

// The upper bound for a command that takes operands without limit: no count can exceed the largest
// std::size_t.
constexpr std::size_t any_number = std::numeric_limits<std::size_t>::max();

// These arrays have names of their own because a Command holds only a span, which does not own its
// elements. An option written with a value in the synopsis has a second text, as R for
// --min-contrast; the plain switches leave it empty.
constexpr KnownOption list_options[] = {{"--json", ""}};
constexpr KnownOption show_options[] = {{"--mono", ""}, {"--no-color", ""}};
constexpr KnownOption check_options[] = {{"--min-contrast", "R"}, {"--strict", ""}};
constexpr KnownOption format_options[] = {{"--format", "F"}};

// The rows are positional and must keep the order of Command's fields; the two numbers are the
// fewest and the most operands, so 1, 2 for import means that NAME is required and FILE may be
// left out. The order of the rows is the order in the tool's help. The help texts repeat values
// kept elsewhere, such as the 3 of default_min_contrast, and must change with them.
constexpr Command table[] = {
    {"list", "[--json]", "the catalog: one line per style, its name and description",
     "Lists the catalog COLORS in key order: each style's name and description.\n"
     "\n"
     "  --json   an array of {\"name\": ..., \"description\": ...} instead\n",
     list_options, 0, 0, run_list},
    {"show", "NAME [--mono] [--no-color]", "a style's elements, painted in their attributes",
     "Shows the elements of the style NAME, one per line: the tag, the colour attribute as a\n"
     "number and by name, the mono attribute, and the description painted in the colour\n"
     "attribute (24-bit colour where COLORTERM says truecolor or 24bit, else 256 colours).\n"
     "Output that is no terminal, NO_COLOR and TERM=dumb give plain text.\n"
     "\n"
     "  --mono       paint the mono attribute as a monochrome screen shows it\n"
     "  --no-color   plain text\n",
     show_options, 1, 1, run_show},
    {"check", "[NAME...] [--min-contrast R] [--strict]", "what is wrong in the styles and the catalog",
     "Checks every style of the catalog (or the styles named), and without names also the\n"
     "catalog against the directory. Each finding is one line as compilers write them:\n"
     "FILE:LINE: error|warning: text, or FILE: error|warning: text.\n"
     "Errors: a number field that is no number from 0 to 255, a data line with fewer than\n"
     "three commas or behind a leading blank, a colour attribute whose foreground is its\n"
     "background, a style without its file, a style file that cannot be read.\n"
     "Warnings: a colour attribute of low contrast, an invisible mono attribute, a tag used\n"
     "twice in a style, a .sty file that no style names (default.sty, the template, aside).\n"
     "The exit status is 1 when there is an error.\n"
     "\n"
     "  --min-contrast R   the lowest contrast ratio that passes (WCAG 2, 1 to 21; 3 by default)\n"
     "  --strict           exit with 1 on warnings too\n",
     check_options, 0, any_number, run_check},
    {"export", "NAME [--format json|sty]", "a style as JSON or as its style file",
     "Writes the style NAME on standard output.\n"
     "\n"
     "  --format json   {\"name\": ..., \"description\": ..., \"elements\": [{\"tag\": ...,\n"
     "                  \"colour\": ..., \"mono\": ..., \"description\": ...}, ...]} (the default)\n"
     "  --format sty    the style file as kromats' Save writes it\n",
     format_options, 1, 1, run_export},
    {"import", "NAME [FILE|-] [--format json|sty]", "a style from JSON or a style file",
     "Reads a style from FILE (or standard input) as export writes it; its own name is not\n"
     "read. A style NAME of the catalog gets the new elements in one atomic rewrite of its\n"
     "file and keeps its catalog description; a new one is added with the description read\n"
     "(none from a style file), its file first and then its record. Malformed input is\n"
     "refused with the place of each fault, and nothing changes.\n"
     "\n"
     "  --format json   the input is JSON (the default)\n"
     "  --format sty    the input is a style file\n",
     format_options, 1, 2, run_import},
    {"copy",
     "FROM TO [DESCRIPTION]",
     "a new style TO as a copy of FROM",
     "Adds the style TO with a copy of FROM's file and FROM's description, or DESCRIPTION.\n"
     "Refused when TO is in the catalog or its file exists.\n",
     {},
     2,
     3,
     run_copy},
};

}  // namespace

std::span<const Command> commands() { return table; }

const Command* find_command(std::string_view name) {
    // Names are compared whole and with letter case, so neither "Show" nor "sh" finds show.
    for (const Command& c : table)
        if (c.name == name) return &c;
    return nullptr;
}

std::string tool_usage() {
    std::string usage = "Usage: " + std::string(tool_name) + " [-C DIR] COMMAND [ARGUMENTS]\n" +
                        "Works on the colour styles of kromats from the command line: the catalog COLORS and\n"
                        "the style files <name>.sty of the current directory, through the same drivers, locks\n"
                        "and atomic rewrites as kromats, so it is safe beside a running kromats.\n"
                        "\n"
                        "Commands:\n";
    for (const Command& c : table) {
        std::string line = "  " + std::string(c.name) + " " + std::string(c.synopsis);
        // Summaries start after 46 characters. The entry of list is 15 long with its indent and
        // gets 31 blanks; that of check is 47 long, so its summary moves to the next line behind
        // 46 blanks. The test also keeps the unsigned subtraction from wrapping round.
        line += line.size() < 46 ? std::string(46 - line.size(), ' ') : "\n" + std::string(46, ' ');
        usage += line + std::string(c.summary) + "\n";
    }
    usage +=
        "\n"
        "  -C DIR     work in the directory DIR\n"
        "  --help     show this text (after a command: the command's) and exit\n"
        "  --version  show the version and exit\n"
        "\n"
        "Exit status: 0 done, 1 refused or problems found, 2 a command line it cannot take.\n"
        "The commands and the files are described in kromats-style(1).\n";
    return usage;
}

std::string command_usage(const Command& command) {
    // The help text brings its own line feeds, the last one included, so none is added after it.
    return "Usage: " + std::string(tool_name) + " [-C DIR] " + std::string(command.name) + " " +
           std::string(command.synopsis) + "\n" + std::string(command.help);
}

}  // namespace kromats_style
