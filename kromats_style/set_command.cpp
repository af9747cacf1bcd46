// set NAME TAG [--colour ATTR] [--mono ATTR] [--description TEXT]: one element of a
// style changed in its file, every other line left as it is.
#include <algorithm>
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
#include "runtime/text.h"
#include "runtime/text_file_content.h"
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

// The content with the element's line changed and every other byte as it was: the line's
// own bytes are replaced, its line end (a CR as well as an LF, or none) is kept.
Outcome<std::string> changed_content(std::string_view content, const Change& change, std::string_view file) {
    const std::vector<rt::TextLinePlace> places = rt::text_line_places(content);
    std::vector<std::string> lines;  // the records the driver reads, 80 characters each
    lines.reserve(places.size());
    for (const rt::TextLinePlace& place : places) {
        std::string record(content.substr(place.start, std::min(place.length, kromat03::style_record_length)));
        record.resize(kromat03::style_record_length, ' ');
        lines.push_back(std::move(record));
    }
    const Outcome<std::size_t> at = line_of_tag(lines, change.tag, file);
    if (!at) return at.take_refusal();

    kromats::ElementLine element{};
    (void)kromat03::decode_style_line(lines[*at], element);
    if (change.colour) element.COLOR = *change.colour;
    if (change.mono) element.MONO = *change.mono;
    if (change.description) element.DESCRIPTION = *change.description;
    const rt::TextLinePlace& place = places[*at];
    std::string changed(content);
    changed.replace(place.start, place.length, rt::clip(kromat03::encode_style_line(element)));
    return changed;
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
    const auto changed = [&](std::string_view content) -> Outcome<std::string> {
        return changed_content(content, *change, path);
    };
    if (Done written = change_style_file(path, changed); !written) return refused(written.take_refusal());
    close_catalog(*catalog);
    return status_done;
}

}  // namespace kromats_style
