// list [--json]: the catalog in key order.
#include "catalog.h"
#include "command_steps.h"
#include "commands.h"
#include "display_text.h"
#include "exit_status.h"
#include "output.h"
#include "runtime/text.h"
#include "style_json.h"
#include "style_names.h"

namespace kromats_style {

int run_list(const Arguments& arguments) {
    Outcome<Catalog> catalog = Catalog::open(CatalogUse::read, false);
    if (!catalog) return refused(catalog.take_refusal());
    Outcome<std::vector<StyleRecord>> styles = catalog->styles();
    // Closed before the outcome of the reading is tested, so a refused reading leaves the catalog
    // closed as well.
    close_catalog(*catalog);
    if (!styles) return refused(styles.take_refusal());

    if (arguments.has("--json")) {
        write_out(catalog_json(*styles));
    } else {
        for (const StyleRecord& style : *styles) {
            // Padded in code page 437, where every character is one byte.
            std::string line = style.name;
            // Sets the width exactly: a shorter name is filled with blanks, and a longer one would
            // be cut.
            line.resize(max_name_length, ' ');
            write_out(utf8_from_cp437(rt::clip(line + "  " + style.description)) + "\n");
        }
    }
    // write_out drops the result of its writes, so a full disk or a closed pipe shows only here,
    // in the status.
    return output_written() ? status_done : status_refused;
}

}  // namespace kromats_style
