// import NAME [FILE|-] [--format json|sty]: a style's elements from JSON or a style file,
// replacing those of a style in the catalog or adding a new style.
#include "catalog.h"
#include "command_steps.h"
#include "commands.h"
#include "driver_refusal.h"
#include "exit_status.h"
#include "output.h"
#include "runtime/directory.h"
#include "runtime/errors.h"
#include "runtime/input_file.h"
#include "style_content.h"
#include "style_files.h"
#include "style_json.h"
#include "style_names.h"
#include "style_text.h"

namespace kromats_style {
namespace {

// The style's elements in one atomic rewrite of its file; its record stays as it is. A
// style whose file is missing gets one.
Done replace_elements(const StyleRecord& style, const std::vector<std::string>& lines) {
    const std::string file = style_file_name(style.name);
    Outcome<std::string> on_disk = style_file_on_disk(file);
    if (!on_disk) return on_disk.take_refusal();
    return on_disk->empty() ? create_style_file(file, lines) : rewrite_style_file(*on_disk, lines);
}

}  // namespace

int run_import(const Arguments& arguments) {
    const std::string& name = arguments.operands[0];
    const std::string source = arguments.operands.size() > 1 ? arguments.operands[1] : std::string(rt::standard_input);
    const std::string format = arguments.value("--format").value_or("json");
    if (format != "json" && format != "sty")
        return usage_error("import", "the format is json or sty, not '" + shown_argument(format) + "'");
    if (Done sound = check_new_style_name(name); !sound) return usage_error("import", sound.refusal());

    // All of the input is read and found sound before anything is touched. FILE is taken
    // from where the command ran, as a shell completes it; the workspace may be -C DIR.
    std::string input;
    const std::string shown_source = source == rt::standard_input ? "standard input" : shown_argument(source);
    if (arguments.directory && rt::enter_directory_from_start(".") != rt::err::none) return refused(driver_refusal());
    if (rt::read_input(source, input) != rt::err::none) return refused(driver_refusal(shown_source));
    if (arguments.directory && rt::enter_directory_from_start(*arguments.directory) != rt::err::none)
        return refused(driver_refusal());
    Outcome<StyleContent> content =
        format == "json" ? read_style_json(input, shown_source) : read_style_text(input, shown_source);
    if (!content) return refused(content.take_refusal());
    const std::vector<std::string> lines = style_lines(content->elements);

    Outcome<Catalog> catalog = Catalog::open(CatalogUse::change, true);
    if (!catalog) return refused(catalog.take_refusal());
    Outcome<std::optional<StyleRecord>> existing = catalog->find(name);
    if (!existing) return refused(existing.take_refusal());
    const auto make_file = [&lines](const std::string& file) { return create_style_file(file, lines); };
    Done done = *existing ? replace_elements(**existing, lines)
                          : add_style(*catalog, {name, content->description.value_or("")}, make_file);
    if (!done) return refused(done.take_refusal());
    close_catalog(*catalog);
    return status_done;
}

}  // namespace kromats_style
