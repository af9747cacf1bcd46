#pragma once
// A style's content as the tool moves it between kromats' files and its exchange forms
// (JSON, or the style file as Save writes it).
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kromats/program_data.h"

namespace kromats_style {

struct StyleContent {
    std::optional<std::string> description;  // the catalog description (code page 437); the style file form has none
    std::vector<kromats::ElementLine> elements;
};

// The elements kromats reads from the lines of a style file, in file order.
std::vector<kromats::ElementLine> elements_of(std::span<const std::string> lines);

// The lines Save writes for the elements: one normalised data line each.
std::vector<std::string> style_lines(std::span<const kromats::ElementLine> elements);

}  // namespace kromats_style
