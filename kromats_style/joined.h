#pragma once
// Texts joined by appending. GCC 12 at -O3 warns falsely (-Wrestrict) on a short literal
// put before a std::string ("\"" + name), which fails the Release build; appending
// builds the same text without that pattern.
#include <initializer_list>
#include <string>
#include <string_view>

namespace kromats_style {

inline std::string joined(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) out.append(p);
    return out;
}

}  // namespace kromats_style
