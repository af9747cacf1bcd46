#pragma once
// Style files through the text-file driver ZORASCII, with its locks and atomic rewrites:
// reading beside anyone, writing with the open kromats makes (others may not write). Names
// are file names in the current directory, matched without regard to letter case.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.h"

namespace kromats_style {

// "BLUE" -> "BLUE.sty".
std::string style_file_name(std::string_view style);

// The name on disk that a file name reaches, as the drivers match it: empty when none does.
Outcome<std::string> style_file_on_disk(std::string_view file);

// Every line of the file as the driver reads it: each an 80-character record.
Outcome<std::vector<std::string>> read_style_file(std::string_view file);

// Gives the existing file these lines instead of its own, in one atomic rewrite: a reader
// sees the old file or the new one, and a failed rewrite leaves the old one.
Done rewrite_style_file(std::string_view file, std::span<const std::string> lines);

// Opens the existing file for writing, as kromats opens it, and hands its content, byte
// for byte, to `change`; then gives the file what `change` returns in one atomic rewrite
// (nothing is written when it refuses). Every byte `change` keeps stays as it was.
Done change_style_file(std::string_view file, const std::function<Outcome<std::string>(std::string_view)>& change);

// Makes a new file of these lines; refused when the name (in any letter case) is taken.
// A file that could not be written whole is removed again.
Done create_style_file(std::string_view file, std::span<const std::string> lines);

// Copies a file byte for byte to a new name; refused when the new name is taken.
Done copy_style_file(std::string_view from, std::string_view to);

// Removes a file (refused while another process has it open).
Done remove_style_file(std::string_view file);

}  // namespace kromats_style
