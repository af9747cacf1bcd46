#include "style_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

#include "display_text.h"
#include "runtime/text.h"
#include "style_names.h"

namespace kromats_style {
namespace {

using Json = nlohmann::ordered_json;

// Stored texts are padded with blanks, which are removed before the conversion.
std::string shown_text(std::string_view cp437) { return utf8_from_cp437(rt::clip(cp437)); }

// Collects the faults of a document, each with the JSON pointer of its place.
class Faults {
public:
    explicit Faults(std::string_view source) : source_(source) {}
    void add(std::string_view place, std::string_view what) {
        lines_.push_back(source_ + ": " + (place.empty() ? std::string("the document") : std::string(place)) + ": " +
                         std::string(what));
    }
    bool any() const { return !lines_.empty(); }
    // One fault to a line; when the refusal is printed, note puts the tool's name before each of
    // them.
    Refusal refusal() const {
        std::string message;
        for (const std::string& line : lines_) message += (message.empty() ? "" : "\n") + line;
        return {message};
    }

private:
    std::string source_;
    std::vector<std::string> lines_;
};

// A member that must be there; a fault and nothing when it is not.
const Json* member(const Json& object, const std::string& place, const char* key, Faults& faults) {
    // A null result tells the caller to skip this member, so the other members are still checked.
    const auto found = object.find(key);
    if (found == object.end()) {
        faults.add(place, std::string("the field \"") + key + "\" is missing");
        return nullptr;
    }
    return &*found;
}

std::uint8_t attribute_number(const Json& value, const std::string& place, Faults& faults) {
    // The parser stores a whole number without a minus sign as unsigned, which this test takes;
    // the next one covers numbers held as signed. So 255 passes, while 256, -1 and 7.0 are faults,
    // the last because it is held as floating point.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 255)
        return std::uint8_t(value.get<std::uint64_t>());
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 255)
        return std::uint8_t(value.get<std::int64_t>());
    faults.add(place, value.dump() + " is not a number from 0 to 255");
    // Only fills the place: the noted fault keeps the whole document from being accepted.
    return 0;
}

// A text the style files can hold, of at most `limit` characters, in code page 437.
std::string stored_text(const Json& value, const std::string& place, std::size_t limit, Faults& faults) {
    if (!value.is_string()) {
        faults.add(place, value.dump() + " is not a text");
        return {};
    }
    const Cp437Text text = cp437_from_utf8(value.get_ref<const std::string&>());
    if (!text.bytes) {
        faults.add(place, "character " + std::to_string(text.fault) + " " + text.reason);
        return {};
    }
    // Measured after the conversion, where one byte is one character; the UTF-8 length would
    // refuse accented texts that fit.
    if (text.bytes->size() > limit) {
        faults.add(place, std::to_string(text.bytes->size()) + " characters are more than the " +
                              std::to_string(limit) + " it holds");
        return {};
    }
    return *text.bytes;
}

kromats::ElementLine element_of(const Json& value, const std::string& place, Faults& faults) {
    kromats::ElementLine element{};
    // Blank from the start, so an element whose description is missing or refused still holds a
    // well-formed field.
    element.DESCRIPTION.blank();
    if (!value.is_object()) {
        faults.add(place, "an element is an object with tag, colour, mono and description");
        return element;
    }
    if (const Json* v = member(value, place, "tag", faults)) element.TAG = attribute_number(*v, place + "/tag", faults);
    if (const Json* v = member(value, place, "colour", faults))
        element.COLOR = attribute_number(*v, place + "/colour", faults);
    if (const Json* v = member(value, place, "mono", faults))
        element.MONO = attribute_number(*v, place + "/mono", faults);
    if (const Json* v = member(value, place, "description", faults))
        element.DESCRIPTION = stored_text(*v, place + "/description", max_element_description, faults);
    return element;
}

// "FILE:LINE:COLUMN: what the parser says", the position counted from the byte it stopped at.
Refusal syntax_refusal(std::string_view json, std::string_view source, const nlohmann::json::parse_error& e) {
    const std::size_t stop = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, json.size());
    const std::string_view before = json.substr(0, stop);
    const std::size_t line = 1 + std::size_t(std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    std::string what = e.what();
    // The library's text starts with its own id and position: "[json...] parse error at line 1, column 5: ".
    if (const std::size_t colon = what.find(": ", what.find("column")); colon != std::string::npos)
        what.erase(0, colon + 2);
    return {std::string(source) + ":" + std::to_string(line) + ":" + std::to_string(stop - line_start + 1) + ": " +
            what};
}

}  // namespace

std::string catalog_json(std::span<const StyleRecord> records) {
    Json list = Json::array();
    // A braced list of key and value pairs becomes an object, and the ordered JSON type keeps the
    // keys as written here. Serialising throws on text that is not UTF-8, so the stored texts go
    // through shown_text first.
    for (const StyleRecord& r : records)
        list.push_back({{"name", shown_text(r.name)}, {"description", shown_text(r.description)}});
    return list.dump(2) + "\n";
}

std::string style_json(const StyleRecord& record, std::span<const kromats::ElementLine> elements) {
    // An empty style gives an empty array, which read_style_json accepts, as it asks only that the
    // field be there and be an array.
    Json list = Json::array();
    for (const kromats::ElementLine& e : elements)
        list.push_back(
            {{"tag", e.TAG}, {"colour", e.COLOR}, {"mono", e.MONO}, {"description", shown_text(e.DESCRIPTION.view())}});
    const Json style = {
        {"name", shown_text(record.name)}, {"description", shown_text(record.description)}, {"elements", list}};
    return style.dump(2) + "\n";
}

Outcome<StyleContent> read_style_json(std::string_view json, std::string_view source) {
    Json document;
    try {
        document = Json::parse(json);
    } catch (const nlohmann::json::parse_error& e) { return syntax_refusal(json, source, e); }
    Faults faults(source);
    StyleContent content;
    // Checked first, because the member lookups below need an object.
    if (!document.is_object()) {
        faults.add("", "a style is an object with a description and elements");
        return faults.refusal();
    }
    // Both fields are required; fields with other names are passed over without a fault.
    if (const Json* v = member(document, "", "description", faults))
        content.description = stored_text(*v, "/description", max_description_length, faults);
    // Each element gets its index in its place, so a bad tag in the first one is reported at
    // "/elements/0/tag".
    if (const Json* v = member(document, "", "elements", faults)) {
        if (!v->is_array()) faults.add("/elements", "the elements are an array");
        else
            for (std::size_t i = 0; i < v->size(); ++i)
                content.elements.push_back(element_of((*v)[i], "/elements/" + std::to_string(i), faults));
    }
    // Faults from all elements come out together, so a document can be corrected in one go.
    if (faults.any()) return faults.refusal();
    return content;
}

}  // namespace kromats_style
