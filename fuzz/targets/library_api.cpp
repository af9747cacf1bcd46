// libkromats' entry points on arbitrary files. The input is read as a style file, by name
// and by path: both give the elements the element list's reader makes of the lines the
// text-file driver cuts, every text within its bounds and every tag found; and, cut in
// two by its first two bytes (a 16-bit length, low byte first), as the catalog COLORS
// and its key file, which either list or give a status. No call leaves the directory.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_workspace.h"
#include "kromat03/style_line.h"
#include "kromats.h"
#include "runtime/input_file.h"

namespace {

std::string here() {
    char path[PATH_MAX];
    if (!::getcwd(path, sizeof path)) std::abort();
    return path;
}

void check_style(const kromats_style* style, const std::vector<kromats::ElementLine>& expected) {
    if (kromats_style_count(style) != expected.size()) std::abort();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const kromats_element* e = kromats_style_element(style, i);
        if (kromats_element_tag(e) != expected[i].TAG || kromats_element_colour(e) != expected[i].COLOR ||
            kromats_element_mono(e) != expected[i].MONO)
            std::abort();
        std::size_t length = 0;
        const char* raw = kromats_element_description_cp437(e, &length);
        const std::string stored = rt::clip(expected[i].DESCRIPTION.view());
        if (length != stored.size() || std::memcmp(raw, stored.data(), length) != 0 || raw[length] != '\0')
            std::abort();
        // Every byte is one character of at most three UTF-8 bytes, none of them a NUL.
        const char* shown = kromats_element_description(e);
        if (std::strlen(shown) < length || std::strlen(shown) > 3 * length) std::abort();
        const kromats_element* found = kromats_style_find(style, kromats_element_tag(e));
        if (!found || kromats_element_tag(found) != kromats_element_tag(e)) std::abort();
    }
    if (kromats_style_element(style, expected.size()) != nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workspace();
    const std::string start = here();

    fuzz::write_file("fuzz.sty", {data, size});
    std::vector<kromats::ElementLine> expected;
    for (const std::string& line :
         rt::text_lines({reinterpret_cast<const char*>(data), size}, kromat03::style_record_length)) {
        kromats::ElementLine element{};
        if (kromat03::decode_style_line(line, element)) expected.push_back(element);
    }
    kromats_style* by_name = nullptr;
    kromats_style* by_path = nullptr;
    if (kromats_style_read(".", "fuzz", &by_name) != KROMATS_OK) std::abort();
    if (kromats_style_read_file((start + "/fuzz.sty").c_str(), &by_path) != KROMATS_OK) std::abort();
    check_style(by_name, expected);
    check_style(by_path, expected);
    kromats_style_free(by_name);
    kromats_style_free(by_path);
    if (here() != start) std::abort();

    if (size >= 2) {
        const std::size_t data_length = std::min<std::size_t>(data[0] | std::size_t(data[1]) << 8, size - 2);
        fuzz::write_file("COLORS", {data + 2, data_length});
        fuzz::write_file("COLORS.idx", {data + 2 + data_length, size - 2 - data_length});
        kromats_catalog* catalog = nullptr;
        const kromats_status status = kromats_catalog_read(start.c_str(), &catalog);
        if ((status == KROMATS_OK) != (catalog != nullptr)) std::abort();
        for (std::size_t i = 0; i < kromats_catalog_count(catalog); ++i)
            if (!kromats_catalog_name(catalog, i) || !kromats_catalog_description(catalog, i)) std::abort();
        kromats_catalog_free(catalog);
        if (here() != start) std::abort();
    }

    for (std::size_t i = 0; i < size && i < 16; ++i) {
        char name[KROMATS_ATTRIBUTE_NAME_SIZE];
        if (kromats_attribute_name(data[i], name, sizeof name) != KROMATS_OK) std::abort();
        if (kromats_attribute(kromats_foreground(data[i]), kromats_background(data[i])) != data[i]) std::abort();
    }
    return 0;
}
