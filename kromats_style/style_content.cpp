/*
 * Converts between style file lines and elements with the program's own decoder and encoder, one
 * line at a time and in order.
 */
#include "style_content.h"

#include "kromat03/style_line.h"

namespace kromats_style {

std::vector<kromats::ElementLine> elements_of(std::span<const std::string> lines) {
    std::vector<kromats::ElementLine> elements;
    for (const std::string& line : lines) {
        kromats::ElementLine element{};
        // Lines the decoder turns down are dropped, so they do not come back when style_lines
        // writes the elements.
        if (kromat03::decode_style_line(line, element)) elements.push_back(element);
    }
    return elements;
}

std::vector<std::string> style_lines(std::span<const kromats::ElementLine> elements) {
    std::vector<std::string> lines;
    lines.reserve(elements.size());
    for (const kromats::ElementLine& element : elements) lines.push_back(kromat03::encode_style_line(element));
    return lines;
}

}  // namespace kromats_style
