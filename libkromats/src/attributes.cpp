// Attribute bytes: the names kromats shows, the split into foreground and background, and
// the colours kromats paints with.
#include <cstring>
#include <string>

#include "kromat04/colour_names.h"
#include "kromats.h"
#include "runtime/terminal_mapping.h"

namespace {

bool is_attribute(int value) { return value >= 0 && value <= 255; }
bool is_colour(int value) { return value >= 0 && value <= 15; }

}  // namespace

extern "C" {

kromats_status kromats_attribute_name(int attribute, char* buffer, size_t size) {
    if (!is_attribute(attribute) || !buffer) return KROMATS_INVALID_ARGUMENT;
    try {
        const std::string name = kromat04::attribute_name(static_cast<std::uint8_t>(attribute));
        if (name.size() >= size) return KROMATS_BUFFER_TOO_SMALL;
        std::memcpy(buffer, name.c_str(), name.size() + 1);
        return KROMATS_OK;
    } catch (...) { return KROMATS_OUT_OF_MEMORY; }
}

const char* kromats_colour_name(int colour) {
    // The names are string literals, so each view ends in a NUL.
    return is_colour(colour) ? kromat04::colour_name(colour).data() : nullptr;
}

int kromats_foreground(int attribute) { return is_attribute(attribute) ? attribute & 0x0F : -1; }
int kromats_background(int attribute) { return is_attribute(attribute) ? attribute >> 4 : -1; }

int kromats_attribute(int foreground, int background) {
    return is_colour(foreground) && is_colour(background) ? background << 4 | foreground : -1;
}

kromats_status kromats_colour_rgb(int colour, kromats_rgb* rgb) {
    if (!is_colour(colour) || !rgb) return KROMATS_INVALID_ARGUMENT;
    const rt::terminal::Rgb& c = rt::terminal::vga_palette[colour];
    *rgb = {c.red, c.green, c.blue};
    return KROMATS_OK;
}

int kromats_colour_xterm256(int colour) {
    // The foreground of an attribute with this colour as kromats paints it on 256 colours.
    return is_colour(colour) ? rt::terminal::map_attribute(static_cast<std::uint8_t>(colour), 256).foreground : -1;
}

}  // extern "C"
