#pragma once
// How the text-file driver cuts a file's content into lines (records).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt::files::text {

// The file's content as lines: LF ends a line, and so does a CR at its end after its
// trailing blanks (a CRLF, or a CR before blanks an editor left) or at the end of the
// last one; each is cut at `width` bytes. Such a CR goes with its trailing blanks, which
// the record's padding restores; a CR inside a line is a byte of it. A leading UTF-8
// byte-order mark is skipped; rewrites never write one.
std::vector<std::string> split_lines(std::string_view content, std::size_t width);

// The same one line at a time, without copying the content: how an open file is read.
class LineReader {
public:
    LineReader() = default;
    explicit LineReader(std::string_view content);
    bool at_end() const { return rest_.empty(); }
    // The next line, whole (the caller cuts it); empty at the end.
    std::string_view next() {
        const std::size_t end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        if (!line.empty() && (line.back() == '\r' || line.back() == ' ')) [[unlikely]]
            return without_final_return(line);
        return line;
    }
    // What is left of the content from `p` on (a point in it): that much may be read there.
    std::size_t left_from(const char* p) const { return std::size_t(end_ - p); }

private:
    // The line without the CRs and blanks it ends with, when a CR is among them: a Save
    // pads with blanks, so a CR kept there would be dropped by the next read.
    static std::string_view without_final_return(std::string_view line) {
        const std::size_t kept = line.find_last_not_of(" \r") + 1;  // 0 when all are
        return line.find('\r', kept) == std::string_view::npos ? line : line.substr(0, kept);
    }

    std::string_view rest_;
    const char* end_ = nullptr;
};

}  // namespace rt::files::text
