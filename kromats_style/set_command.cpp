// set NAME TAG [--colour ATTR] [--mono ATTR] [--description TEXT]: one element of a
// style changed in its file, every other line left as it is.
#include <string>
#include <vector>

#include "attribute_argument.h"
#include "catalog.h"
#include "command_steps.h"
#include "commands.h"
#include "display_text.h"
#include "exit_status.h"
#include "kromat03/style_line.h"
#include "line_reading.h"
#include "output.h"
#include "style_files.h"
#include "style_names.h"

namespace kromats_style {
namespace {

struct Change {
    std::uint8_t tag = 0;
    std::optional<std::uint8_t> colour, mono;
    std::optional<std::string> description;  // code page 437
};

// The change as typed; a usage error's message when it cannot be one.
Outcome<Change> typed_change(const Arguments& arguments) {
    Change change;
    const std::string& tag = arguments.operands[1];
    const std::optional<std::uint8_t> t = byte_argument(tag);
    if (!t) return Refusal{"the tag is a number from 0 to 255, not '" + shown_argument(tag) + "'"};
    change.tag = *t;
    for (const auto& [option, into] : {std::pair{"--colour", &change.colour}, {"--mono", &change.mono}}) {
        const std::optional<std::string> typed = arguments.value(option);
        if (!typed) continue;
        *into = attribute_argument(*typed);
        if (!*into)
            return Refusal{std::string(option) + ": '" + shown_argument(*typed) +
                           "' is no attribute: a number from 0 to 255 or a name such as \"Light Cyan on Blue\""};
    }
    if (const std::optional<std::string> typed = arguments.value("--description")) {
        const Cp437Text text = cp437_from_utf8(*typed);
        if (!text.bytes)
            return Refusal{"the description's character " + std::to_string(text.fault) + " " + text.reason};
        if (text.bytes->size() > max_element_description)
            return Refusal{"the description has " + std::to_string(text.bytes->size()) + " characters, more than the " +
                           std::to_string(max_element_description) + " an element holds"};
        change.description = *text.bytes;
    }
    if (!change.colour && !change.mono && !change.description)
        return Refusal{"nothing to set: give --colour, --mono or --description"};
    return change;
}

// The one line whose element has the tag, from 0; refused when none or several have it.
Outcome<std::size_t> line_of_tag(const std::vector<std::string>& lines, std::uint8_t tag, std::string_view file) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineReading reading = read_style_line(lines[i]);
        if (reading.element && reading.element->TAG == tag) found.push_back(i);
    }
    const std::string shown = shown_name(file);
    if (found.empty()) return Refusal{shown + ": no element has the tag " + std::to_string(tag)};
    if (found.size() > 1) {
        std::string numbers;
        for (std::size_t i : found) numbers += (numbers.empty() ? "" : ", ") + std::to_string(i + 1);
        return Refusal{shown + ": the elements of lines " + numbers + " all have the tag " + std::to_string(tag) +
                       ": nothing changed"};
    }
    return found.front();
}

}  // namespace

int run_set(const Arguments& arguments) {
    if (!catalog_name(arguments.operands[0])) return usage_error("set", not_a_style_name(arguments.operands[0]));
    const Outcome<Change> change = typed_change(arguments);
    if (!change) return usage_error("set", change.refusal());

    // Held as import holds it, so that kromats cannot have the style open meanwhile.
    Outcome<Catalog> catalog = Catalog::open(CatalogUse::change, false);
    if (!catalog) return refused(catalog.take_refusal());
    Outcome<StyleRecord> style = named_style(*catalog, arguments.operands[0]);
    if (!style) return refused(style.take_refusal());
    const std::string file = style_file_name(style->name);
    Outcome<std::string> on_disk = style_file_on_disk(file);
    if (!on_disk) return refused(on_disk.take_refusal());
    const std::string path = on_disk->empty() ? file : *on_disk;  // a missing file is the driver's to report
    Outcome<std::vector<std::string>> lines = read_style_file(path);
    if (!lines) return refused(lines.take_refusal());
    const Outcome<std::size_t> at = line_of_tag(*lines, change->tag, path);
    if (!at) return refused(at.take_refusal());

    kromats::ElementLine element{};
    (void)kromat03::decode_style_line((*lines)[*at], element);
    if (change->colour) element.COLOR = *change->colour;
    if (change->mono) element.MONO = *change->mono;
    if (change->description) element.DESCRIPTION = *change->description;
    (*lines)[*at] = kromat03::encode_style_line(element);

    if (Done written = rewrite_style_file(path, *lines); !written) return refused(written.take_refusal());
    close_catalog(*catalog);
    return status_done;
}

}  // namespace kromats_style
