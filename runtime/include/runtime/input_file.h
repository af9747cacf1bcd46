#pragma once
// Input that a tool beside the program reads from anywhere: a file named by a path (with
// directories), or standard input. What it reads is only handed over, never written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The standard-input name of read_input.
inline constexpr std::string_view standard_input = "-";

// The whole content of the file at `path`, or of standard input for "-", up to the text
// driver's largest file (err::file_too_large beyond, with nothing kept). A directory gives
// err::not_regular_file; a pipe or a terminal is read to its end. Returns 0 or the code,
// with the error state set (the error file is the path).
[[nodiscard]] std::uint16_t read_input(std::string_view path, std::string& content);

// The content cut into lines as the text-file driver reads a file: LF or CRLF ends a
// line, a leading UTF-8 byte-order mark is dropped, and each line is cut at `width`.
std::vector<std::string> text_lines(std::string_view content, std::size_t width);

}  // namespace rt
