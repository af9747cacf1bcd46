#pragma once
// Steps several commands share.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog.h"
#include "kromats/program_data.h"
#include "outcome.h"

namespace kromats_style {

// The style of a name as typed (UTF-8), refused when the catalog has none.
Outcome<StyleRecord> named_style(Catalog& catalog, std::string_view typed);

// The style's elements, read from its file as the element list reads them.
Outcome<std::vector<kromats::ElementLine>> style_elements(const StyleRecord& style);

// A style and its elements, as show and export print them.
struct StyleWithElements {
    StyleRecord style;
    std::vector<kromats::ElementLine> elements;
};

// The style of a name as typed and its elements, from a catalog opened to read and closed
// again before its file is read.
Outcome<StyleWithElements> read_named_style(std::string_view typed);

// A new style as kromats' record form adds one: make_file makes its file first, then its
// record is added; when the record is refused, the new file goes again.
Done add_style(Catalog& catalog, const StyleRecord& style, const std::function<Done(const std::string&)>& make_file);

// The catalog closed at the end of a command. Every change reached the disk when it was
// made, and the close only writes the key's checkpoint, which the next open makes up for
// from the data: a failure there is noted, and the command still succeeds.
void close_catalog(Catalog& catalog);

}  // namespace kromats_style
