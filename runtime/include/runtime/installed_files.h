#pragma once
// Files installed with the program, such as the template of new styles. They are found
// relative to the directory of the running executable, and the build tree lays them out
// the same way, so an installed, a relocated and an uninstalled build each find their own.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace rt {

// The directory of the running executable (empty when the system cannot tell).
std::filesystem::path program_directory();

// Makes program_directory() answer `directory` instead, for tests that run the program
// inside a test executable; an empty path goes back to the executable's own.
void set_program_directory(std::filesystem::path directory);

// Copies the installed file `installed` (relative to program_directory()) to `name` in
// the current directory, unless a file of that name (in any letter case) is already
// there; an existing file is never replaced, also one that appears meanwhile. Returns
// 0 when the file is there afterwards, err::file_not_found when nothing is installed
// there (the error file is then the installed path), or the code of the failure; the
// error state is set as the drivers set it.
[[nodiscard]] std::uint16_t provide_installed_file(std::string_view name, std::string_view installed);

}  // namespace rt
