#pragma once
// What the C API's handles hold: a style's elements and a catalog's records, every text
// kept in the form the accessors hand out.
#include <cstdint>
#include <string>
#include <vector>

struct kromats_element {
    std::uint8_t tag = 0, colour = 0, mono = 0;
    std::string cp437;  // the description as stored, trailing blanks removed
    std::string utf8;   // the same as kromats shows it
};

struct kromats_style {
    std::vector<kromats_element> elements;
};

struct kromats_catalog {
    struct Entry {
        std::string name, description;  // UTF-8, trailing blanks removed
    };
    std::vector<Entry> entries;
};
