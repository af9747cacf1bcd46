#pragma once
// How the text-file driver cuts a file's content into lines (records).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt::files::text {

// The file's content as lines: LF or CRLF ends a line, each cut at `width` bytes. A
// leading UTF-8 byte-order mark is skipped; rewrites never write one.
std::vector<std::string> split_lines(std::string_view content, std::size_t width);

}  // namespace rt::files::text
