#pragma once
// What the tool finds wrong in a style, one finding per fault, each under a stable code
// of one severity (the codes' table, finding_codes.h).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "finding_codes.h"

namespace kromats_style {

// The element a finding concerns: its tag and description as read (code page 437, trailing
// blanks removed).
struct FoundElement {
    int tag = 0;
    std::string description;
    friend bool operator==(const FoundElement&, const FoundElement&) = default;
};

struct Finding {
    FindingCode code = FindingCode::bad_number;
    std::string text;
    std::size_t column = 0;  // of the field concerned, from 1; 0 for the whole line or file
    friend bool operator==(const Finding&, const Finding&) = default;

    Severity severity() const { return code_info(code).severity; }
};

// A finding with its place, as the report gives it.
struct PlacedFinding {
    std::string file;      // as shown, relative to where the command ran
    std::size_t line = 0;  // from 1; 0 for the whole file
    Finding finding;
    std::optional<FoundElement> element;
    std::string path;  // the file's name as its bytes, which a URI can carry as they are
};

}  // namespace kromats_style
