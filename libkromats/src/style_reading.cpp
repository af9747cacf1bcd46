// Style files through the text-file driver ZORASCII, opened to read beside anyone, every
// line decoded by the element list's own reader.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "handles.h"
#include "kromat03/style_line.h"
#include "kromats.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "runtime_visit.h"
#include "texts.h"

namespace libkromats {
namespace {

// The error state is cleared first, so the code returned belongs to this driver call and not to an
// earlier one.
[[nodiscard]] std::uint16_t call(VisitBlock& b, std::uint8_t function, std::uint32_t number = 0) {
    rt::clear_error();
    rt::ZORASCII(function, b.program.STY_FILE, {number, {}, {}});
    return rt::error_code();
}

kromats_element element_of(const kromats::ElementLine& line) {
    kromats_element e;
    e.tag = line.TAG;
    e.colour = line.COLOR;
    e.mono = line.MONO;
    e.cp437 = rt::clip(line.DESCRIPTION.view());
    e.utf8 = shown_utf8(e.cp437);
    return e;
}

// Reads the file `name` of the current directory into `style`.
kromats_status read_lines(VisitBlock& b, std::string_view name, kromats_style& style) {
    // Must come before the open: the Visit constructor pointed STY_FILE's name at this field.
    b.file_name = name;
    // Judged through status_of rather than against err::none, because codes such as already_open
    // also count as a successful open.
    if (const std::uint16_t code = call(b, rt::fn::open, rt::open_mode::shared_read); status_of(code) != KROMATS_OK)
        return status_of(code);
    // Read only: nothing of the file depends on the close.
    const AtScopeEnd closing([&] { (void)call(b, rt::fn::close); });
    std::uint16_t code = call(b, rt::fn::start_reading);
    // Each pass asks for the end of the file, reads one line and decodes it. An error from either
    // call stays in code and becomes the result; at a normal end code is none. An empty file
    // therefore gives KROMATS_OK and a style without elements.
    while (code == rt::err::none) {
        rt::clear_error();
        const bool end = rt::ZORASCII(rt::fn::end_of_file, b.program.STY_FILE, {}).value != 0;
        // The code is taken before end is looked at, so a failed query is reported and not
        // mistaken for the end of the file.
        if ((code = rt::error_code()) != rt::err::none || end) break;
        if ((code = call(b, rt::fn::read_next)) != rt::err::none) break;
        kromats::ElementLine line{};
        // A line the decoder answers false for is left out without an error.
        if (kromat03::decode_style_line(b.program.STY.STYLES.view(), line)) style.elements.push_back(element_of(line));
    }
    return status_of(code);
}

// The driver's name field holds 255 characters and drops trailing blanks: a longer name,
// or one that ends in a blank, would reach another file.
bool fits_name_field(std::string_view name) {
    // 255 characters pass and 256 do not. An empty name passes too and is left to the open; it is
    // tested first because back() needs at least one character.
    return name.size() <= sizeof(VisitBlock::file_name.chars) && (name.empty() || name.back() != ' ');
}

kromats_status read_style(std::string_view directory, std::string_view name, kromats_style** out) {
    // Refused before the visit begins, so no lock is taken and no directory entered.
    if (!fits_name_field(name)) return KROMATS_INVALID_NAME;
    return read_into(directory, out, [&](VisitBlock& b, kromats_style& style) { return read_lines(b, name, style); });
}

}  // namespace
}  // namespace libkromats

using namespace libkromats;

extern "C" {

// Splits the path at its last slash, since the drivers work in the current directory: "a.sty" is
// read in ".", "/a.sty" in "/", and "x/y/a.sty" as "a.sty" in "x/y".
kromats_status kromats_style_read_file(const char* path, kromats_style** style) {
    // Set before the arguments are checked, and filled by read_into only on success, so after any
    // failure the caller holds null.
    if (style) *style = nullptr;
    if (!path || !style) return KROMATS_INVALID_ARGUMENT;
    const std::string_view p(path);
    const std::size_t slash = p.rfind('/');
    return without_exceptions([&] {
        if (slash == std::string_view::npos) return read_style(".", p, style);
        const std::string directory(slash == 0 ? std::string_view("/") : p.substr(0, slash));
        return read_style(directory, p.substr(slash + 1), style);
    });
}

kromats_status kromats_style_read(const char* directory, const char* name, kromats_style** style) {
    if (style) *style = nullptr;
    if (!directory || !name || !style) return KROMATS_INVALID_ARGUMENT;
    // A name with a directory part would leave the directory named.
    if (*name == '\0' || std::strchr(name, '/')) return KROMATS_INVALID_NAME;
    // The suffix counts towards the 255 characters, so the longest name accepted is 251. The
    // string is built inside the lambda so that running out of memory becomes a status.
    return without_exceptions([&] { return read_style(directory, std::string(name) + ".sty", style); });
}

void kromats_style_free(kromats_style* style) { delete style; }

size_t kromats_style_count(const kromats_style* style) { return style ? style->elements.size() : 0; }

// The pointer leads into the style's own vector: it is valid until kromats_style_free and is not
// freed by itself.
const kromats_element* kromats_style_element(const kromats_style* style, size_t index) {
    return style && index < style->elements.size() ? &style->elements[index] : nullptr;
}

// With duplicate tags the first in file order wins. Tags are stored as bytes, so a number outside
// 0 to 255 finds nothing.
const kromats_element* kromats_style_find(const kromats_style* style, int tag) {
    if (!style) return nullptr;
    for (const kromats_element& e : style->elements)
        if (e.tag == tag) return &e;
    return nullptr;
}

// The stored values are bytes, 0 to 255, so -1 cannot be confused with one of them.
int kromats_element_tag(const kromats_element* element) { return element ? element->tag : -1; }
int kromats_element_colour(const kromats_element* element) { return element ? element->colour : -1; }
int kromats_element_mono(const kromats_element* element) { return element ? element->mono : -1; }

const char* kromats_element_description(const kromats_element* element) { return element ? element->utf8.c_str() : ""; }

// length excludes the terminator; it is needed for a text with a zero byte inside, which would
// look shorter as a C string.
const char* kromats_element_description_cp437(const kromats_element* element, size_t* length) {
    if (length) *length = element ? element->cp437.size() : 0;
    return element ? element->cp437.c_str() : "";
}

}  // extern "C"
