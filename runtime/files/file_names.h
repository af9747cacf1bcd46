#pragma once
// File names from control blocks. Files live in the current directory only, and names
// are matched without regard to letter case (ASCII), preferring an exact match.
#include <span>
#include <string>
#include <string_view>

namespace rt::files {

// The name without its trailing blanks and zero bytes.
std::string clean_name(std::span<const std::uint8_t> raw);

// False for a name that could reach outside the current directory or is no file name:
// empty, ".", "..", an empty stem (".sty"), a "/" or any control character.
bool allowed_name(std::string_view name);

// The name of the existing regular file that `name` matches (itself when it exists, else
// the first case-insensitive match in name order), or empty when there is none.
std::string find_existing(const std::string& name);

bool same_name_ignoring_case(std::string_view a, std::string_view b);

}  // namespace rt::files
