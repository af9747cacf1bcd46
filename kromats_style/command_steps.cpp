/*
 * Takes the commands from a typed name to a catalog record, from a record to its elements, and
 * from a new style to its file and record. The catalog must be open for the first and the last of
 * these, while elements come from the style file alone. Refusals go up to the caller; a close or a
 * clean-up that fails is only noted.
 */
#include "command_steps.h"

#include "arguments.h"
#include "output.h"
#include "style_content.h"
#include "style_files.h"
#include "style_names.h"

namespace kromats_style {

Outcome<StyleRecord> named_style(Catalog& catalog, std::string_view typed) {
    const Refusal missing{"there is no style " + shown_argument(typed) + " in the catalog"};
    const std::optional<std::string> name = catalog_name(typed);
    if (!name) return missing;
    Outcome<std::optional<StyleRecord>> found = catalog.find(*name);
    if (!found) return found.take_refusal();
    if (!*found) return missing;
    return **found;
}

Outcome<std::vector<kromats::ElementLine>> style_elements(const StyleRecord& style) {
    Outcome<std::vector<std::string>> lines = read_style_file(style_file_name(style.name));
    if (!lines) return lines.take_refusal();
    return elements_of(*lines);
}

Outcome<StyleWithElements> read_named_style(std::string_view typed) {
    Outcome<Catalog> catalog = Catalog::open(CatalogUse::read, false);
    if (!catalog) return catalog.take_refusal();
    Outcome<StyleRecord> style = named_style(*catalog, typed);
    // Closed before the outcome is looked at, so that an unknown name closes the catalog too; the
    // record found is a copy and outlives it.
    close_catalog(*catalog);
    if (!style) return style.take_refusal();
    Outcome<std::vector<kromats::ElementLine>> elements = style_elements(*style);
    if (!elements) return elements.take_refusal();
    return StyleWithElements{*style, *elements};
}

Done add_style(Catalog& catalog, const StyleRecord& style, const std::function<Done(const std::string&)>& make_file) {
    const std::string file = style_file_name(style.name);
    if (Done made = make_file(file); !made) return made;
    Done added = catalog.add(style);
    if (!added) {
        if (Done removed = remove_style_file(file); !removed)
            note(removed.refusal() + " (the file of the refused style stays behind)");
    }
    // The caller gets the catalog's refusal, even when removing the file failed as well.
    return added;
}

void close_catalog(Catalog& catalog) {
    if (Done closed = catalog.close(); !closed) note(closed.refusal());
}

}  // namespace kromats_style
