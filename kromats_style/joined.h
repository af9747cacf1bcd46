#pragma once
// Texts joined by appending: std::string has no + for std::string_view, which most of
// the tool's pieces are.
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
