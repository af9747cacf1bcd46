#pragma once
// What is wrong with an element's attributes: text that cannot be seen, or hardly.
#include <vector>

#include "findings.h"
#include "kromats/program_data.h"

namespace kromats_style {

inline constexpr double default_min_contrast = 3.0;

// The findings of an element's colour attribute and of its mono attribute, each judged
// only when its field was written soundly: the column where that field starts, or 0.
std::vector<Finding> attribute_findings(const kromats::ElementLine& element, std::size_t colour_column,
                                        std::size_t mono_column, double min_contrast);

// A ratio as the findings show it: "4.5:1"; cut, not rounded, at two decimals, so that a
// ratio below a threshold never shows as the threshold.
std::string ratio_text(double ratio);

}  // namespace kromats_style
