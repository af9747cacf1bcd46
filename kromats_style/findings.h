#pragma once
// What the tool finds wrong in a style, one finding per fault.
#include <string>

namespace kromats_style {

enum class Severity { error, warning };

struct Finding {
    Severity severity = Severity::error;
    std::string text;
    friend bool operator==(const Finding&, const Finding&) = default;
};

inline std::string_view severity_word(Severity s) { return s == Severity::error ? "error" : "warning"; }

}  // namespace kromats_style
