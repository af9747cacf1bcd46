/*
 * Writes styles and the catalog as JSON text and reads a style's JSON back into checked content.
 * Writing turns code page 437 fields into UTF-8 and dumps them indented. Reading goes in stages: a
 * scan for nesting depth, a parse whose events DocumentBuilder assembles into a document, then
 * checks of the members. A text that fails either of the first two stages is refused at once,
 * while the member checks share one Faults object so that a single run reports them together.
 * Content is handed out only when that object stayed empty.
 */
#include "style_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "display_text.h"
#include "runtime/text.h"
#include "style_names.h"

namespace kromats_style {
namespace {

using Json = nlohmann::ordered_json;

std::string shown_text(std::string_view cp437) { return utf8_from_cp437(rt::clip(cp437)); }

// Collects the faults of a document, each with the JSON pointer of its place.
class Faults {
public:
    explicit Faults(std::string_view source) : source_(source) {}
    void add(std::string_view place, std::string_view what) {
        // The pointer of the whole document is the empty string, which would leave a gap in the
        // message, so it is put in words.
        lines_.push_back(source_ + ": " + (place.empty() ? std::string("the document") : std::string(place)) + ": " +
                         std::string(what));
    }
    bool any() const { return !lines_.empty(); }
    Refusal refusal() const {
        std::string message;
        // The message is empty only before the first line, so line breaks stand between faults and
        // none at the end.
        for (const std::string& line : lines_) message += (message.empty() ? "" : "\n") + line;
        return {message};
    }

private:
    std::string source_;
    std::vector<std::string> lines_;
};

// A member that must be there; a fault and nothing when it is not.
const Json* member(const Json& object, const std::string& place, const char* key, Faults& faults) {
    // The pointer given back leads into the object itself and is good only while the document
    // lives unchanged.
    const auto found = object.find(key);
    if (found == object.end()) {
        faults.add(place, std::string("the field \"") + key + "\" is missing");
        return nullptr;
    }
    return &*found;
}

std::uint8_t attribute_number(const Json& value, const std::string& place, Faults& faults) {
    // The range is tested before the value is narrowed, so 256 is refused instead of wrapping to
    // 0. A number written as 31.0 is a floating-point value to the parser and is refused too.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 255)
        return std::uint8_t(value.get<std::uint64_t>());
    // An unsigned number over 255 also gets here, as the library counts it as an integer.
    // 18446744073709551615 turns into -1 and fails the lower bound; 300 stays 300 and fails the
    // upper one.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 255)
        return std::uint8_t(value.get<std::int64_t>());
    faults.add(place, value.dump() + " is not a number from 0 to 255");
    // The 0 only fills the place: the fault just added keeps the content from being returned.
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
    // The limit is compared after conversion, when each character is one byte: "é" takes two bytes
    // in UTF-8 but counts once here. A text that is too long is refused, not cut.
    if (text.bytes->size() > limit) {
        faults.add(place, std::to_string(text.bytes->size()) + " characters are more than the " +
                              std::to_string(limit) + " it holds");
        return {};
    }
    return *text.bytes;
}

// A pointer's reference token (RFC 6901): "~" and "/" escaped.
std::string pointer_token(std::string_view key) {
    // One pass over the key never meets its own output, so the "~" of an escape is not escaped
    // again: "a/b~c" gives "a~1b~0c".
    std::string token;
    for (char c : key) {
        if (c == '~') token += "~0";
        else if (c == '/') token += "~1";
        else token += c;
    }
    return token;
}

void only_known_members(const Json& object, const std::string& place, std::initializer_list<std::string_view> known,
                        Faults& faults) {
    // A misspelt member is reported under its own name, besides the fault for the required one it
    // leaves missing. Members that are allowed but not read must be in the known list as well.
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        faults.add(place + "/" + pointer_token(key), "the format has no member \"" + key + "\"");
    }
}

// Gives an element even when the value is faulty, with the faulty parts left at filler values; the
// caller has to look at the faults before using it.
kromats::ElementLine element_of(const Json& value, const std::string& place, Faults& faults) {
    kromats::ElementLine element{};
    element.DESCRIPTION.blank();
    if (!value.is_object()) {
        faults.add(place, "an element is an object with tag, colour, mono and description");
        return element;
    }
    only_known_members(value, place, {"tag", "colour", "mono", "description"}, faults);
    // Each member is checked on its own, so one element can report several faults. A missing
    // member is reported by the lookup, and the check of its value is then skipped.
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
    // When the text has no "column", the inner search fails, the outer one then finds nothing
    // either, and the text is kept whole.
    std::string what = e.what();
    // The library's text starts with its own id and position: "[json...] parse error at line 1, column 5: ".
    if (const std::size_t colon = what.find(": ", what.find("column")); colon != std::string::npos)
        what.erase(0, colon + 2);
    return {std::string(source) + ":" + std::to_string(line) + ":" + std::to_string(stop - line_start + 1) + ": " +
            what};
}

// The deepest a style document can be: the style, its elements, an element.
constexpr std::size_t max_depth = 3;

// The offset of the first "[" or "{" that opens a level deeper than max_depth, outside
// strings; the parser reports what else is wrong with the text.
std::optional<std::size_t> too_deep(std::string_view json) {
    // Only depth is judged here: "[" closed by "}" counts as closed, and the parser refuses it
    // later. In a style, an array given as an element's tag is the fourth level, and the offset of
    // its "[" is returned.
    std::size_t depth = 0;
    bool in_string = false, escaped = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closer at depth 0 is passed over. Otherwise the unsigned count would wrap, the
            // next opener would bring it back to 0, and one level too many would get through.
            --depth;
        }
    }
    return std::nullopt;
}

// The line and column (from 1) of a byte of the text.
std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + std::size_t(std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    return {line, offset - line_start + 1};
}

// Builds the document from the parser's events, knowing at each step the JSON pointer of
// the value that comes next: a number too large for a double is refused by the parser
// without a place, and this gives it one.
class DocumentBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // A false result stops the parser. put() never gives a null pointer, so these events let it go
    // on, and only parse_error() stops it.
    bool null() { return put(nullptr) != nullptr; }
    bool boolean(bool b) { return put(b) != nullptr; }
    bool number_integer(number_integer_t n) { return put(n) != nullptr; }
    bool number_unsigned(number_unsigned_t n) { return put(n) != nullptr; }
    bool number_float(number_float_t n, const string_t&) { return put(n) != nullptr; }
    bool string(string_t& s) { return put(std::move(s)) != nullptr; }
    bool binary(binary_t& b) { return put(Json::binary(std::move(b))) != nullptr; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(string_t& k) {
        // The key waits here until its value arrives; put() and next_token() read it then.
        key_ = k;
        return true;
    }
    // A template, so that the exception keeps its own type when thrown again and read_style_json
    // can catch it as a parse_error.
    template <class Exception>
    bool parse_error(std::size_t, const std::string& token, const Exception& e) {
        if (e.id != 406) throw e;  // a syntax error: the parser's own exception, with its position
        // Id 406 is the library's out_of_range error, for a number such as 1e999. It is not a
        // parse_error and would pass that catch clause if thrown, so it is recorded here and the
        // caller asks overflow() afterwards.
        overflow_ = true;
        overflow_token_ = token;
        overflow_place_ = next_place();
        return false;
    }

    const Json& document() const { return root_; }
    bool overflow() const { return overflow_; }
    const std::string& overflow_place() const { return overflow_place_; }
    const std::string& overflow_token() const { return overflow_token_; }

private:
    // The reference token of the value that comes next in the innermost open container.
    std::string next_token() const {
        // Needs an open container. In an array the number of elements already placed is the index
        // of the next one.
        const Json& top = *open_.back();
        return top.is_object() ? pointer_token(key_) : std::to_string(top.size());
    }
    // The pointer of that value.
    std::string next_place() const {
        // For the colour of the fourth element, places_ holds "elements" and "3" and key_ holds
        // "colour", which gives "/elements/3/colour". A lone number as the whole document gives
        // the empty pointer.
        std::string place;
        for (const std::string& token : places_) place += "/" + token;
        return open_.empty() ? place : place + "/" + next_token();
    }
    // Stores the value in the innermost open container and tells where it now lies. That address
    // holds while the value is open, because its parent gets no further values, and so cannot move
    // it, until the value is closed.
    Json* put(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& top = *open_.back();
        // A key that comes twice keeps the later value.
        if (top.is_object()) return &(top[key_] = std::move(value));
        top.push_back(std::move(value));
        return &top.back();
    }
    bool open(Json container) {
        // The token must be taken before put(), which lengthens an array: the first element would
        // otherwise be called "1" instead of "0".
        std::string token = open_.empty() ? std::string() : next_token();
        Json* placed = put(std::move(container));
        if (!open_.empty()) places_.push_back(std::move(token));
        open_.push_back(placed);
        return true;
    }
    bool close() {
        open_.pop_back();
        // The outermost container has no token, so places_ is one shorter than open_ and already
        // empty when that container closes.
        if (!places_.empty()) places_.pop_back();
        return true;
    }

    // The pointers in open_ lead into this value, so the builder must stay where it is during a
    // parse.
    Json root_;
    std::vector<Json*> open_;          // the containers still open, outermost first
    std::vector<std::string> places_;  // the reference tokens of all but the outermost
    // Holds the last key read at any depth. It is out of date after an inner object closes, but
    // the parser gives a new key before the next value of an object.
    std::string key_;
    bool overflow_ = false;
    std::string overflow_place_, overflow_token_;
};

}  // namespace

std::string catalog_json(std::span<const StyleRecord> records) {
    // Started as an array so that a catalog without records gives "[]" and not "null".
    Json list = Json::array();
    for (const StyleRecord& r : records)
        list.push_back({{"name", shown_text(r.name)}, {"description", shown_text(r.description)}});
    return list.dump(2) + "\n";
}

std::string style_json(const StyleRecord& record, std::span<const kromats::ElementLine> elements) {
    Json list = Json::array();
    for (const kromats::ElementLine& e : elements)
        list.push_back(
            {{"tag", e.TAG}, {"colour", e.COLOR}, {"mono", e.MONO}, {"description", shown_text(e.DESCRIPTION.view())}});
    // The ordered Json type keeps the members in the order written here. Their names must agree
    // with those read_style_json knows, or an exported style would be refused on import.
    const Json style = {{"version", format_version},
                        {"name", shown_text(record.name)},
                        {"description", shown_text(record.description)},
                        {"elements", list}};
    return style.dump(2) + "\n";
}

Outcome<StyleContent> read_style_json(std::string_view json, std::string_view source) {
    if (const std::optional<std::size_t> deep = too_deep(json)) {
        const auto [line, column] = line_and_column(json, *deep);
        return Refusal{std::string(source) + ":" + std::to_string(line) + ":" + std::to_string(column) +
                       ": nested deeper than a style can be (" + std::to_string(max_depth) + " levels)"};
    }
    DocumentBuilder builder;
    try {
        // The result is not looked at, since both ways to fail show otherwise: a syntax error as
        // an exception, a number out of range through overflow().
        Json::sax_parse(json, &builder);
    } catch (const nlohmann::json::parse_error& e) { return syntax_refusal(json, source, e); }
    if (builder.overflow())
        return Refusal{std::string(source) + ": " + builder.overflow_place() + ": the number " +
                       builder.overflow_token() + " is out of range"};
    const Json& document = builder.document();
    Faults faults(source);
    StyleContent content;
    // The checks below look members up by name, so a document that is no object ends here with
    // this one fault.
    if (!document.is_object()) {
        faults.add("", "a style is an object with a description and elements");
        return faults.refusal();
    }
    // The name is accepted although it is not read, so that what style_json writes can be read
    // back.
    only_known_members(document, "", {"version", "name", "description", "elements"}, faults);
    // Numbers are compared by value, so 1.0 passes as version 1, while the text "1" is refused.
    // The other members are still checked after a wrong version.
    if (const auto v = document.find("version"); v != document.end() && *v != Json(format_version))
        faults.add("/version", v->dump() + " is not a version of the format this tool reads (" +
                                   std::to_string(format_version) + ")");
    if (const Json* v = member(document, "", "description", faults))
        content.description = stored_text(*v, "/description", max_description_length, faults);
    if (const Json* v = member(document, "", "elements", faults)) {
        if (!v->is_array()) faults.add("/elements", "the elements are an array");
        else
            for (std::size_t i = 0; i < v->size(); ++i)
                content.elements.push_back(element_of((*v)[i], "/elements/" + std::to_string(i), faults));
    }
    // This must stay ahead of the return below: after a fault the content holds fillers such as 0
    // or an empty text.
    if (faults.any()) return faults.refusal();
    return content;
}

}  // namespace kromats_style
