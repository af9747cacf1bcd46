#pragma once
// Styles and the catalog as JSON (nlohmann-json): texts in UTF-8, descriptions without
// their trailing blanks.
//   {"version": 1, "name": "BLUE", "description": "Light text on blue",
//    "elements": [{"tag": 1, "colour": 31, "mono": 7, "description": "Window background"}, ...]}
// The format's JSON Schema is kromats-style.schema.json beside this file.
#include <span>
#include <string>
#include <string_view>

#include "catalog.h"
#include "outcome.h"
#include "style_content.h"

namespace kromats_style {

// The version of the exchange format that export writes and import reads.
inline constexpr int format_version = 1;

// [{"name": ..., "description": ...}, ...]
std::string catalog_json(std::span<const StyleRecord> records);

std::string style_json(const StyleRecord& record, std::span<const kromats::ElementLine> elements);

// The description and the elements of a style's JSON (its name is not read); a document
// without a version is of version 1. Malformed input is refused with where the fault is,
// one line per fault: "FILE:LINE:COLUMN: ..." for a syntax error or a nesting deeper than
// the format's, "FILE: /elements/3/colour: ..." for a field, an unknown member or version.
Outcome<StyleContent> read_style_json(std::string_view json, std::string_view source);

}  // namespace kromats_style
