#pragma once
// A text file open through ZORASCII as bytes rather than records, for a tool that changes
// one line and must leave every other byte as it was (a byte-order mark, CRLF line ends,
// lines past the record's width, a last line without its line end). Reading and rewriting
// go through the block's open, with its share locks, and a rewrite reaches the file as the
// driver's own does (see drivers.h: committed whole on close, or not at all).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/control_blocks.h"

namespace rt {

// Where a line lies in a file's content, as the driver reads it: the line's bytes from
// `start` for `length` (without the line end, and without blanks and a CR before it when
// the line ends in a CR). The Nth place is the Nth record that reading gives.
struct TextLinePlace {
    std::size_t start = 0;
    std::size_t length = 0;
};
std::vector<TextLinePlace> text_line_places(std::string_view content);

// The whole content of the file open on the block, byte for byte (with a pending
// rewrite, what it holds so far). Returns 0 or the code, with the error state set.
[[nodiscard]] std::uint16_t read_text_content(FileControlBlock& fcb, std::string& content);

// Starts a rewrite of the file open on the block, as empty_file does, that holds exactly
// `content`; records added after it follow it, on lines of their own. Needs an open with write access.
[[nodiscard]] std::uint16_t rewrite_text_content(FileControlBlock& fcb, std::string_view content);

}  // namespace rt
