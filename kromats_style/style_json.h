#pragma once
// Styles and the catalog as JSON (nlohmann-json): texts in UTF-8, descriptions without
// their trailing blanks.
//   {"name": "BLUE", "description": "Light text on blue",
//    "elements": [{"tag": 1, "colour": 31, "mono": 7, "description": "Window background"}, ...]}
#include <span>
#include <string>
#include <string_view>

#include "catalog.h"
#include "outcome.h"
#include "style_content.h"

namespace kromats_style {

// [{"name": ..., "description": ...}, ...]
std::string catalog_json(std::span<const StyleRecord> records);

std::string style_json(const StyleRecord& record, std::span<const kromats::ElementLine> elements);

// The description and the elements of a style's JSON (its name is not read). Malformed
// input is refused with where the fault is, one line per fault: "FILE:LINE:COLUMN: ..."
// for a syntax error, "FILE: /elements/3/colour: ..." for a field.
Outcome<StyleContent> read_style_json(std::string_view json, std::string_view source);

}  // namespace kromats_style
