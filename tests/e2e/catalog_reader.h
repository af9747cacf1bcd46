#pragma once
// Reads the catalog COLORS of the current directory along its key, through the program's
// own declarations (its data block as it starts) and the indexed-file driver, as the
// catalog list does, and lists the style files of a directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "kromats/program_data.h"
#include "runtime/address.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"

namespace e2e {

struct CatalogEntry {
    std::string name;
    std::string description;
    friend bool operator==(const CatalogEntry&, const CatalogEntry&) = default;
};

inline std::vector<CatalogEntry> read_catalog() {
    static kromats::ProgramData d;
    d = kromats::initial_program_data();
    rt::ProgramMemory::attach({std::span(reinterpret_cast<std::uint8_t*>(&d), sizeof d), {}});
    std::vector<CatalogEntry> entries;
    rt::DriverExtra open;
    open.number = rt::open_mode::normal;
    rt::ZORRTM21(rt::fn::open, d.COLORS, open);
    EXPECT_EQ(rt::error_code(), rt::err::none) << rt::error_text();
    rt::DriverExtra along;
    along.key = rt::ProgramMemory::address_of(&d.CLR$STYLE_KEY);
    for (rt::ZORRTM21(rt::fn::key_first, d.COLORS, along); rt::error_code() == rt::err::none;
         rt::ZORRTM21(rt::fn::key_next, d.COLORS, along))
        entries.push_back({d.CLR.STYLE_FILE.clipped(), d.CLR.DESCRIPTION.clipped()});
    EXPECT_EQ(rt::error_code(), rt::err::no_record);
    rt::ZORRTM21(rt::fn::close, d.COLORS, {});
    rt::ProgramMemory::detach();
    return entries;
}

inline std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The file of dir whose name equals name regardless of letter case, as the drivers match
// names; empty when there is none.
inline std::optional<std::filesystem::path> find_file(const std::filesystem::path& dir, const std::string& name) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (lower(e.path().filename().string()) == lower(name)) return e.path();
    return std::nullopt;
}

// Every file of dir by name with its bytes: a picture of the whole workspace.
inline std::map<std::string, std::string> directory_contents(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().filename().string()] = file_bytes(e.path());
    return out;
}

}  // namespace e2e
