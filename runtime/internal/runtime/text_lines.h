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

// The same one line at a time, without copying the content: how an open file is read.
class LineReader {
public:
    LineReader() = default;
    explicit LineReader(std::string_view content);
    bool at_end() const { return rest_.empty(); }
    // The next line, whole (the caller cuts it); empty at the end. A last line without its
    // line end keeps even a carriage return.
    std::string_view next() {
        const std::size_t end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        if (end == std::string_view::npos) {
            rest_ = {};
            return line;
        }
        rest_.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }
    // What is left of the content from `p` on (a point in it): that much may be read there.
    std::size_t left_from(const char* p) const { return std::size_t(end_ - p); }

private:
    std::string_view rest_;
    const char* end_ = nullptr;
};

}  // namespace rt::files::text
