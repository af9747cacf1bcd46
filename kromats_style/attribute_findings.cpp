/*
 * Judges one element's two attributes separately and returns at most one finding for each. The
 * colour attribute is tested for equal text and background first and for its contrast ratio after
 * that, while the mono attribute is judged by how the runtime's monochrome display renders it. A
 * column of 0 switches off the judgement of that field.
 */
#include "attribute_findings.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "contrast.h"
#include "kromat04/colour_names.h"
#include "runtime/monochrome.h"

namespace kromats_style {
namespace {

// Text in its own background colour.
bool invisible(std::uint8_t attribute) { return (attribute & 0x0F) == (attribute >> 4); }

std::string number_and_name(std::string_view field, std::uint8_t attribute) {
    return std::string(field) + " " + std::to_string(attribute) + " is " + kromat04::attribute_name(attribute);
}

}  // namespace

std::string ratio_text(double ratio) {
    // The small addition makes up for binary fractions: 4.35 * 100 comes out just under 435 and
    // would be cut to 4.34. A ratio of 2.999 still shows as 2.99.
    const double cut = std::floor(ratio * 100.0 + 1e-9) / 100.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", cut);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    // 4.50 has become 4.5 by now and 10.00 has become "10.", since the loop stops at the point.
    if (s.back() == '.') s.pop_back();
    return s + ":1";
}

std::vector<Finding> attribute_findings(const kromats::ElementLine& element, std::size_t colour_column,
                                        std::size_t mono_column, double min_contrast) {
    std::vector<Finding> findings;
    if (colour_column != 0) {
        const double ratio = contrast_ratio(element.COLOR);
        // Tested first so that such an attribute is not reported for low contrast as well; 17 is
        // 0x11, both halves 1.
        if (invisible(element.COLOR)) {
            findings.push_back({FindingCode::invisible_colour,
                                number_and_name("colour", element.COLOR) + ": the text is invisible", colour_column});
        } else if (ratio < min_contrast) {
            findings.push_back({FindingCode::low_contrast,
                                number_and_name("colour", element.COLOR) + ": its contrast " + ratio_text(ratio) +
                                    " is below " + ratio_text(min_contrast),
                                colour_column});
        }
    }
    // What the monochrome display shows as nothing, as `show --mono` paints it.
    if (mono_column != 0 && rt::monochrome::rendition(element.MONO, true).invisible)
        findings.push_back({FindingCode::invisible_mono,
                            number_and_name("mono", element.MONO) + ": the text is invisible on a monochrome display",
                            mono_column});
    return findings;
}

}  // namespace kromats_style
