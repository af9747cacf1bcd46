// show NAME [--mono] [--color=WHEN] [--no-color]: a style's elements, painted in their
// attributes.
#include <algorithm>
#include <cstdio>

#include "catalog.h"
#include "command_steps.h"
#include "commands.h"
#include "display_text.h"
#include "exit_status.h"
#include "kromat04/colour_names.h"
#include "output.h"
#include "painting.h"
#include "runtime/text.h"
#include "style_names.h"

namespace kromats_style {
namespace {

// "  1   31 Light White on Blue    7  " before the description: the names' column is as
// wide as the longest name of the style, so that a line fits 80 columns.
std::string element_columns(const kromats::ElementLine& e, int name_width) {
    char columns[80];
    std::snprintf(columns, sizeof columns, "%3u  %3u %-*s  %3u  ", unsigned(e.TAG), unsigned(e.COLOR), name_width,
                  kromat04::attribute_name(e.COLOR).c_str(), unsigned(e.MONO));
    return columns;
}

int name_width(const std::vector<kromats::ElementLine>& elements) {
    std::size_t width = 0;
    for (const kromats::ElementLine& e : elements) width = std::max(width, kromat04::attribute_name(e.COLOR).size());
    return int(width);
}

}  // namespace

int run_show(const Arguments& arguments) {
    ColourWhen when = arguments.has("--no-color") ? ColourWhen::never : ColourWhen::automatic;
    if (const std::optional<std::string> asked = arguments.value("--color")) {
        if (*asked == "auto") when = ColourWhen::automatic;
        else if (*asked == "always") when = ColourWhen::always;
        else if (*asked == "never") when = ColourWhen::never;
        else return usage_error("show", "WHEN is auto, always or never, not '" + shown_argument(*asked) + "'");
        if (arguments.has("--no-color") && when != ColourWhen::never)
            return usage_error("show", "--no-color and --color=" + *asked + " ask for opposites");
    }
    if (!catalog_name(arguments.operands[0])) return usage_error("show", not_a_style_name(arguments.operands[0]));
    Outcome<StyleWithElements> read = read_named_style(arguments.operands[0]);
    if (!read) return refused(read.take_refusal());
    const StyleRecord& style = read->style;
    const std::vector<kromats::ElementLine>& elements = read->elements;

    const Colouring colouring = colouring_for_output(when);
    const bool mono = arguments.has("--mono");
    write_out(utf8_from_cp437(rt::clip(style.name + "  " + style.description)) + "\n");
    const int width = name_width(elements);
    for (const kromats::ElementLine& e : elements) {
        // Painted, the description is a band of its full 40 characters, as kromats' samples are.
        const std::string description = utf8_from_cp437(
            colouring == Colouring::plain ? e.DESCRIPTION.clipped() : std::string(e.DESCRIPTION.view()));
        const std::string shown =
            mono ? painted_mono(description, e.MONO, colouring) : painted(description, e.COLOR, colouring);
        write_out(rt::clip(element_columns(e, width) + shown) + "\n");
    }
    return output_written() ? status_done : status_refused;
}

}  // namespace kromats_style
