/*
 * Turns typed text into a byte, trying a decimal number first and then comparing the folded text
 * with the folded name of each of the 256 attributes.
 */
#include "attribute_argument.h"

#include <string>

#include "kromat04/colour_names.h"

namespace kromats_style {
namespace {

// The words of a name in lower case, one blank between them.
std::string folded(std::string_view text) {
    std::string out;
    bool blank = true;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        // Writing the blank only ahead of a later word drops those at both ends: "  Light   CYAN "
        // gives "light cyan".
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

}  // namespace

std::optional<std::uint8_t> byte_argument(std::string_view typed) {
    // Three digits at most keep std::stoi within range; 007 passes as 7.
    if (typed.empty() || typed.size() > 3 || typed.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int n = std::stoi(std::string(typed));
    if (n > 255) return std::nullopt;
    return std::uint8_t(n);
}

std::optional<std::uint8_t> attribute_argument(std::string_view typed) {
    if (const std::optional<std::uint8_t> n = byte_argument(typed)) return n;
    const std::string wanted = folded(typed);
    // An int counter, because a std::uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int a = 0; a < 256; ++a)
        if (folded(kromat04::attribute_name(std::uint8_t(a))) == wanted) return std::uint8_t(a);
    return std::nullopt;
}

}  // namespace kromats_style
