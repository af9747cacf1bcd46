#pragma once
// The program's own catalog and style file control blocks, driven the way the program
// drives them, for the fault tests: open (rebuilding the keys when the driver asks for
// it), the whole catalog read along its key, a style file Save, a style file read.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "kromats/live_block.h"
#include "runtime/address.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"

namespace fault_test {

using Catalog = std::map<std::string, std::string>;  // style name -> description (both clipped)

inline void attach_program() {
    if (!rt::ProgramMemory::attached()) rt::ProgramMemory::attach(kromats::program_image());
}

inline kromats::ProgramData& data() { return kromats::data(); }

inline rt::DriverResult catalog_call(std::uint8_t function, std::uint32_t number = 0) {
    rt::DriverExtra extra;
    extra.number = number;
    extra.key = kromats::address_of(&data().CLR$STYLE_KEY);
    return rt::ZORRTM21(function, data().COLORS, extra);
}

inline rt::DriverResult style_call(std::uint8_t function, std::uint32_t number = 0) {
    rt::DriverExtra extra;
    extra.number = number;
    return rt::ZORASCII(function, data().STY_FILE, extra);
}

// Opens the catalog as the program's file opening does: normal mode, and after a 46 the
// exclusive open and the key rebuild. The code of the last step; a last change that a
// kill cut short is dropped on the way (its bytes kept aside), which counts as success.
inline std::uint16_t open_catalog() {
    catalog_call(rt::fn::open, rt::open_mode::normal);
    if (rt::error_code() == rt::err::last_change_moved) return rt::err::none;
    if (rt::error_code() != rt::err::key_file_invalid) return rt::error_code();
    catalog_call(rt::fn::open, rt::open_mode::exclusive);
    catalog_call(rt::fn::rebuild_keys);
    if (rt::error_code() && rt::error_code() != rt::err::last_change_moved) return rt::error_code();
    catalog_call(rt::fn::close);
    catalog_call(rt::fn::open, rt::open_mode::normal);
    return rt::error_code();
}

inline void set_record(const std::string& name, const std::string& description) {
    data().CLR.STYLE_FILE = name;
    data().CLR.DESCRIPTION = description;
}

// Every record along the key; the error code is err::no_record at the end of a sound walk.
inline Catalog read_catalog() {
    Catalog out;
    for (catalog_call(rt::fn::key_first); rt::error_code() == rt::err::none; catalog_call(rt::fn::key_next))
        out[data().CLR.STYLE_FILE.clipped()] = data().CLR.DESCRIPTION.clipped();
    return out;
}

// A Save as the element list does it: open, empty, one line per element, close.
inline std::uint16_t save_style(const std::vector<std::string>& lines) {
    style_call(rt::fn::open, rt::open_mode::normal);
    if (rt::error_code() != rt::err::none && rt::error_code() != rt::err::already_open) return rt::error_code();
    style_call(rt::fn::empty_file);
    if (rt::error_code()) return rt::error_code();
    for (const std::string& line : lines) {
        data().STY.STYLES = line;
        style_call(rt::fn::add_record);
        if (rt::error_code()) return rt::error_code();
    }
    style_call(rt::fn::close);
    return rt::error_code();
}

inline std::string file_content(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fault_test
