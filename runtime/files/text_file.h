#pragma once
// One open text file: lines as records, appends, and the rewrite that empty-file starts.
//
// Reading takes the whole file in with one read (into a buffer kept from one read to the
// next, kept_buffer.h) and hands out its lines from there.
// A rewrite never touches the file itself: empty-file makes a hidden temporary file beside
// it, which already carries this open's share locks; the new lines gather in memory and
// go to the temporary in blocks of a MiB (a style file of under a MiB, tens of thousands
// of elements, in one write, by the commit); commit() writes what is left, syncs the temporary and
// exchanges it with the old file, syncs the directory and only then removes the old one,
// so a failed sync puts the old file back. Until then the old content is intact; after a
// crash the name holds either the old or the new content, never a part. A rewrite that
// cannot be written whole (a full disk) is dropped instead of committed.
//
// Through a symbolic link the rewrite replaces the file the link leads to, its temporary
// beside that file, so the link stays a link; each link on the way is followed only when
// the user running the program owns it or the owner of the directory holding it does (as
// the kernel's protected_symlinks rule), otherwise the rewrite is refused with
// err::link_not_followed and refused_link() names the link. A file with other hard links
// is replaced under this name only: the name gets a file of its own.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kept_buffer.h"
#include "os_file.h"
#include "rewrite_lines.h"
#include "runtime/errors.h"
#include "runtime/text_file_limit.h"
#include "runtime/text_lines.h"
#include "share_lock.h"

namespace rt::files::text {

class TextFile {
public:
    [[nodiscard]] std::uint16_t open(const std::string& name,
                                     const ShareMode& mode);  // err::file_too_large beyond max_file_size
    [[nodiscard]] std::uint16_t close();                      // commits a pending rewrite first
    [[nodiscard]] std::uint16_t commit();                     // the pending rewrite, if any

    bool is_file(dev_t dev, ino_t ino) const { return dev == dev_ && ino == ino_; }
    const std::string& name() const { return name_; }
    const std::string& refused_link() const { return refused_link_; }

    [[nodiscard]] std::uint16_t start_reading(std::size_t width);
    // End of file for reading; reading starts at the first line if it has not started.
    [[nodiscard]] std::uint16_t at_end(std::size_t width, bool& end);
    [[nodiscard]] std::uint16_t read_next(std::span<std::uint8_t> record);
    [[nodiscard]] std::uint16_t append(std::span<const std::uint8_t> record) {
        // A style line into a rewrite that is going well, inline: a Save appends one per
        // element, and the usual record always finds room.
        if (record.size() == RewriteLines::usual && temp_fd_.valid() && !rewrite_failure_ && mode_.write) {
            if (rewrite_.add(record)) [[unlikely]]
                return rewrite_failure_ = write_rewrite();
            return err::none;
        }
        return append_otherwise(record);
    }
    [[nodiscard]] std::uint16_t empty();
    // The whole content, byte for byte: a pending rewrite's as far as it has got.
    [[nodiscard]] std::uint16_t content(std::string& out);
    // A rewrite, as empty() starts one, that holds these bytes so far; lines appended
    // after them start on a line of their own.
    [[nodiscard]] std::uint16_t empty_to(std::string_view bytes);

private:
    [[nodiscard]] std::uint16_t follow_replacement();
    void adopt(Fd replacement);  // the committed rewrite's file becomes the open one
    [[nodiscard]] std::uint16_t append_otherwise(std::span<const std::uint8_t> record);
    [[nodiscard]] std::uint16_t append_to_file(std::string_view line);
    [[nodiscard]] std::uint16_t write_rewrite();        // the gathered lines to the temporary
    [[nodiscard]] std::uint16_t find_rewrite_target();  // target_: the file a rewrite replaces

    Fd fd_;
    std::string name_;
    ShareMode mode_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    // What reading started on, and where it has got to.
    KeptBuffer content_;
    LineReader lines_;
    bool read_started_ = false;
    std::size_t width_ = 80;
    // The pending rewrite: its temporary file, how much of it is written, the lines that
    // are not yet, and the failure that keeps it from being committed.
    Fd temp_fd_;
    std::string temp_name_;
    std::string target_;  // the name, or the file its symbolic links lead to
    std::string refused_link_;
    off_t temp_end_ = 0;
    RewriteLines rewrite_;
    std::uint16_t rewrite_failure_ = 0;
    bool unended_ = false;  // what the temporary holds lacks its last line end (empty_to)
};

}  // namespace rt::files::text
