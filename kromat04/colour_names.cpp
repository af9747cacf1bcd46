// The sixteen colour names, exactly as the user sees them.
#include "kromat04/colour_names.h"

#include <array>

namespace kromat04 {
namespace {

// The order is the lookup: entries 8 to 15 are the bright partners of 0 to 7, as Yellow (14) is of
// Brown (6).
constexpr std::array<std::string_view, 16> names = {
    "Black", "Blue",       "Green",       "Cyan",       "Red",       "Magenta",       "Brown",  "White",
    "Grey",  "Light Blue", "Light Green", "Light Cyan", "Light Red", "Light Magenta", "Yellow", "Light White",
};

}  // namespace

std::string_view colour_name(int index) {
    return index >= 0 && index < int(names.size()) ? names[std::size_t(index)] : std::string_view();
}

std::string attribute_name(std::uint8_t attribute) {
    // Four bits give 0 to 15, so neither lookup comes back empty: 0x1E splits into 14 and 1,
    // "Yellow on Blue".
    std::string name(colour_name(attribute & 0x0F));
    name += " on ";
    name += colour_name(attribute >> 4);
    return name;
}

}  // namespace kromat04
