// export NAME [--format json|sty]: a style as JSON or as its normalised style file.
#include "catalog.h"
#include "command_steps.h"
#include "commands.h"
#include "exit_status.h"
#include "output.h"
#include "runtime/text.h"
#include "style_content.h"
#include "style_json.h"
#include "style_names.h"

namespace kromats_style {

int run_export(const Arguments& arguments) {
    const std::string format = arguments.value("--format").value_or("json");
    if (format != "json" && format != "sty")
        return usage_error("export", "the format is json or sty, not '" + shown_argument(format) + "'");
    if (!catalog_name(arguments.operands[0])) return usage_error("export", not_a_style_name(arguments.operands[0]));
    Outcome<StyleWithElements> read = read_named_style(arguments.operands[0]);
    if (!read) return refused(read.take_refusal());
    const StyleRecord& style = read->style;
    const std::vector<kromats::ElementLine>& elements = read->elements;

    if (format == "json") {
        write_out(style_json(style, elements));
    } else {
        // As the driver stores Save's lines: without their trailing blanks.
        for (const std::string& line : style_lines(elements)) write_out(rt::clip(line) + "\n");
    }
    return output_written() ? status_done : status_refused;
}

}  // namespace kromats_style
