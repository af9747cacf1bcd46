#pragma once
// A style in the form of its own file, as input: the lines are cut as the text-file
// driver cuts a file's lines and read with the element list's reading rule.
#include <string_view>

#include "outcome.h"
#include "style_content.h"

namespace kromats_style {

// The elements of a style file's text. A line that the reader would take in another
// sense than it is written (a number field that is no number from 0 to 255, too few
// commas, a data line hidden behind a leading blank) or whose description is over 40
// characters is refused, one line per fault: "FILE:LINE: ...".
Outcome<StyleContent> read_style_text(std::string_view text, std::string_view source);

}  // namespace kromats_style
