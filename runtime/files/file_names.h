#pragma once
// File names from control blocks. Files live in the current directory only, and names
// are matched without regard to letter case (ASCII), preferring an exact match.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rt::files {

// The name without its trailing blanks and zero bytes.
std::string clean_name(std::span<const std::uint8_t> raw);

// False for a name that could reach outside the current directory or is no file name:
// empty, ".", "..", an empty stem (".sty"), a "/" or any control character.
bool allowed_name(std::string_view name);

// The name on disk that `name` reaches: itself when the directory holds anything under it
// (the open then refuses what is not a regular file), else the first case-insensitive
// match in name order that is a regular file; empty when there is none. Returns 0, or the
// error code that kept the directory from being searched (then `found` is empty).
[[nodiscard]] std::uint16_t find_existing(const std::string& name, std::string& found);

bool same_name_ignoring_case(std::string_view a, std::string_view b);

}  // namespace rt::files
