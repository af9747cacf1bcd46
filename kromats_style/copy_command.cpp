// copy FROM TO [DESCRIPTION]: a new style TO with a copy of FROM's file.
#include "catalog.h"
#include "command_steps.h"
#include "commands.h"
#include "display_text.h"
#include "exit_status.h"
#include "output.h"
#include "style_files.h"
#include "style_names.h"

namespace kromats_style {

// Makes a new style from an existing one: the names and the optional description are checked
// before the catalog is opened, so a bad operand ends the command without touching it. With the
// catalog open for change, FROM is looked up, TO must be free, and add_style gets the new record
// together with the function that makes its file.
int run_copy(const Arguments& arguments) {
    const std::string& to = arguments.operands[1];
    if (!catalog_name(arguments.operands[0])) return usage_error("copy", not_a_style_name(arguments.operands[0]));
    if (Done sound = check_new_style_name(to); !sound) return usage_error("copy", sound.refusal());
    std::optional<std::string> description;
    if (arguments.operands.size() > 2) {
        Outcome<std::string> typed = catalog_description(arguments.operands[2]);
        if (!typed) return refused(typed.take_refusal());
        description = *typed;
    }

    Outcome<Catalog> catalog = Catalog::open(CatalogUse::change, false);
    if (!catalog) return refused(catalog.take_refusal());
    // From here on the record found, not the operand, supplies the source's file name and the
    // default description.
    Outcome<StyleRecord> from = named_style(*catalog, arguments.operands[0]);
    if (!from) return refused(from.take_refusal());
    Outcome<std::optional<StyleRecord>> taken = catalog->find(to);
    if (!taken) return refused(taken.take_refusal());
    // Two layers: an Outcome that failed was refused above, and an empty optional inside a good
    // one means that TO is free.
    if (*taken) return refused({shown_name((*taken)->name) + " is already in the catalog"});

    const std::string source = style_file_name(from->name);
    // The lambda holds source by reference, so it must not be kept beyond this function.
    const auto make_file = [&source](const std::string& file) { return copy_style_file(source, file); };
    if (Done added = add_style(*catalog, {to, description.value_or(from->description)}, make_file); !added)
        return refused(added.take_refusal());
    close_catalog(*catalog);
    return status_done;
}

}  // namespace kromats_style
