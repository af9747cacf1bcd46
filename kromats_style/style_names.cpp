/*
 * Checks names and descriptions typed on the command line against what the catalog's records can
 * hold. A new style's name must keep to a narrow set of ASCII characters, while a name that looks
 * up a style may be any 1 to 8 characters of code page 437, so that existing styles with other
 * names stay within reach.
 */
#include "style_names.h"

#include "display_text.h"
#include "joined.h"

namespace kromats_style {
namespace {

// Spelled-out ranges keep the rule independent of the locale.
bool name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '$';
}

}  // namespace

Done check_new_style_name(std::string_view name) {
    bool sound = !name.empty() && name.size() <= max_name_length;
    // An empty name never enters the loop; the starting value already refuses it.
    for (char c : name) sound = sound && name_character(c);
    if (sound) return {};
    return Refusal{joined({"\"", shown_name(name),
                           "\" is not a valid style name: it takes 1 to 8 letters, digits, \"-\", \"_\" or \"$\""})};
}

std::optional<std::string> catalog_name(std::string_view typed) {
    Cp437Text name = cp437_from_utf8(typed);
    // The conversion's success is tested first, as the other tests read its bytes.
    if (!name.bytes || name.bytes->empty() || name.bytes->size() > max_name_length) return std::nullopt;
    return name.bytes;
}

std::string not_a_style_name(std::string_view typed) {
    return joined(
        {"\"", shown_argument(typed), "\" cannot be a style name: a name has 1 to 8 characters of code page 437"});
}

Outcome<std::string> catalog_description(std::string_view typed) {
    Cp437Text text = cp437_from_utf8(typed);
    if (!text.bytes) return Refusal{"the description's character " + std::to_string(text.fault) + " " + text.reason};
    if (text.bytes->size() > max_description_length)
        return Refusal{"the description has " + std::to_string(text.bytes->size()) + " characters, more than the " +
                       std::to_string(max_description_length) + " of a catalog record"};
    return *text.bytes;
}

}  // namespace kromats_style
