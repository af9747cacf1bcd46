#pragma once
// One open text file: lines as records, appends, and the rewrite that empty-file starts.
//
// A rewrite never touches the file itself: the new lines go to a hidden temporary file
// beside it, which already carries this open's share locks, and commit() syncs it and
// exchanges it with the old file, syncs the directory and only then removes the old one,
// so a failed sync puts the old file back. Until then the old content is intact; after a
// crash the name holds either the old or the new content, never a part.
// A rewrite in which an append failed (a full disk) is dropped instead of committed.
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "os_file.h"
#include "share_lock.h"

namespace rt::files::text {

// No style file comes near this; a larger file is refused rather than read into memory.
inline constexpr off_t max_file_size = off_t(256) << 20;

// The file's content as lines: LF or CRLF ends a line, each cut at `width` bytes. A
// leading UTF-8 byte-order mark is skipped; rewrites never write one.
std::vector<std::string> split_lines(std::string_view content, std::size_t width);

class TextFile {
public:
    std::uint16_t open(const std::string& name, const ShareMode& mode);  // err::file_too_large beyond max_file_size
    std::uint16_t close();                                               // commits a pending rewrite first
    std::uint16_t commit();                                              // the pending rewrite, if any

    bool is_file(dev_t dev, ino_t ino) const { return dev == dev_ && ino == ino_; }
    const std::string& name() const { return name_; }

    std::uint16_t start_reading(std::size_t width);
    // End of file for reading; reading starts at the first line if it has not started.
    std::uint16_t at_end(std::size_t width, bool& end);
    std::uint16_t read_next(std::span<std::uint8_t> record);
    std::uint16_t append(std::span<const std::uint8_t> record);
    std::uint16_t empty();

private:
    std::uint16_t follow_replacement();
    void adopt(Fd replacement);  // the committed rewrite's file becomes the open one
    std::uint16_t append_to(int fd, off_t end, std::string_view line, bool sync);

    Fd fd_;
    std::string name_;
    ShareMode mode_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    bool read_started_ = false;
    std::size_t width_ = 80;
    // The pending rewrite.
    Fd temp_fd_;
    std::string temp_name_;
    off_t temp_end_ = 0;
    // A rewrite that lost a line is never committed: the file keeps its old content.
    std::uint16_t rewrite_failure_ = 0;
};

}  // namespace rt::files::text
