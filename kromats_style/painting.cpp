/*
 * Wraps text in escape sequences for the terminal on standard output. colouring_for_output settles
 * the form from the caller's wish, the terminal and the environment, and its result is handed to
 * painted or painted_mono, which return the text bare when it is plain. A reset closes each
 * sequence, so no colour runs on into what is written next.
 */
#include "painting.h"

#include <cstdlib>

#include "display_text.h"
#include "runtime/command_line.h"
#include "runtime/monochrome.h"
#include "runtime/terminal_mapping.h"

namespace kromats_style {
namespace {

constexpr std::string_view reset = "\x1b[0m";

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string rgb(std::string_view layer, int colour) {
    const rt::terminal::Rgb c = rt::terminal::vga_palette[colour];
    return std::string(layer) + ";2;" + std::to_string(c.red) + ";" + std::to_string(c.green) + ";" +
           std::to_string(c.blue);
}

std::string colour_sequence(std::uint8_t attribute, Colouring colouring) {
    // The low four bits are the foreground and the high four the background: 0x1F takes palette
    // entries 15 and 1.
    if (colouring == Colouring::truecolor)
        return "\x1b[" + rgb("38", attribute & 0x0F) + ";" + rgb("48", attribute >> 4) + "m";
    const rt::terminal::TerminalColour c = rt::terminal::map_attribute(attribute, 256);
    return "\x1b[38;5;" + std::to_string(c.foreground) + ";48;5;" + std::to_string(c.background) + "m";
}

}  // namespace

Colouring colouring_for_output(ColourWhen when) {
    if (when == ColourWhen::never) return Colouring::plain;
    if (when == ColourWhen::automatic) {
        if (!rt::standard_output_is_terminal()) return Colouring::plain;
        // NO_COLOR: set to anything but empty, it asks every program for plain output.
        if (!environment("NO_COLOR").empty() || environment("TERM") == "dumb") return Colouring::plain;
    }
    // ColourWhen::always comes straight here, so it colours even a pipe and ignores NO_COLOR;
    // COLORTERM then only picks the form.
    const std::string_view colorterm = environment("COLORTERM");
    return colorterm == "truecolor" || colorterm == "24bit" ? Colouring::truecolor : Colouring::indexed;
}

std::string painted(std::string_view text, std::uint8_t attribute, Colouring colouring) {
    if (colouring == Colouring::plain) return std::string(text);
    return colour_sequence(attribute, colouring) + std::string(text) + std::string(reset);
}

std::string painted_mono(std::string_view text, std::uint8_t attribute, Colouring colouring) {
    if (colouring == Colouring::plain) return std::string(text);
    const rt::monochrome::Rendition r = rt::monochrome::rendition(attribute, true);
    // Blanks are counted in characters, not bytes, so UTF-8 text keeps its width when hidden.
    const std::string shown = r.invisible ? std::string(character_count(text), ' ') : std::string(text);
    // Codes are joined by semicolons, so bold with reverse gives "1;7". With none set, the text
    // goes out without any sequence.
    std::string sgr;
    for (auto [on, code] : {std::pair{r.bold, "1"}, {r.dim, "2"}, {r.underline, "4"}, {r.reverse, "7"}})
        if (on) sgr += std::string(sgr.empty() ? "" : ";") + code;
    if (sgr.empty()) return shown;
    return "\x1b[" + sgr + "m" + shown + std::string(reset);
}

}  // namespace kromats_style
