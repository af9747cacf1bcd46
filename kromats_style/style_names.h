#pragma once
// Style names as the tool takes them from its command line.
#include <optional>
#include <string>
#include <string_view>

#include "kromats/program_data.h"
#include "outcome.h"

namespace kromats_style {

// The fields' lengths as the records hold them.
inline constexpr std::size_t max_name_length = decltype(kromats::CatalogRecord::STYLE_FILE)::length;
inline constexpr std::size_t max_description_length = decltype(kromats::CatalogRecord::DESCRIPTION)::length;
inline constexpr std::size_t max_element_description = decltype(kromats::ElementLine::DESCRIPTION)::length;

// A name for a new style: 1 to 8 letters, digits, "-", "_" or "$", so that its file name
// is the same on every system. Refused with the rule.
Done check_new_style_name(std::string_view name);

// Why a name typed for a style can never reach one (catalog_name gives nothing for it).
std::string not_a_style_name(std::string_view typed);

// A name typed to reach a style already in the catalog, in code page 437 as the catalog
// holds it; nothing when no style can have that name.
std::optional<std::string> catalog_name(std::string_view typed);

// A catalog description typed on the command line (UTF-8), in code page 437; refused when
// it cannot be stored or is over 25 characters.
Outcome<std::string> catalog_description(std::string_view typed);

}  // namespace kromats_style
