#include "text_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "runtime/errors.h"
#include "runtime/text_file_content.h"
#include "shared_open.h"

namespace rt::files::text {

std::vector<std::string> split_lines(std::string_view content, std::size_t width) {
    std::vector<std::string> lines;
    for (LineReader reader(content); !reader.at_end();) lines.emplace_back(reader.next().substr(0, width));
    return lines;
}

LineReader::LineReader(std::string_view content) : rest_(content), end_(content.data() + content.size()) {
    // Editors that save UTF-8 may put a byte-order mark first: it is no part of the first line.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (rest_.starts_with(byte_order_mark)) rest_.remove_prefix(byte_order_mark.size());
}

std::uint16_t TextFile::open(const std::string& name, const ShareMode& mode) {
    name_ = name;
    mode_ = mode;
    if (auto code = open_shared(name, mode, fd_, dev_, ino_)) return code;
    off_t size = 0;
    std::uint16_t code = file_size(fd_.get(), size);
    if (!code && size > max_file_size) code = err::file_too_large;
    if (code) fd_.reset();
    return code;
}

std::uint16_t TextFile::commit() {
    if (!temp_fd_.valid()) return err::none;
    std::uint16_t written = std::exchange(rewrite_failure_, err::none);
    if (!written) written = write_rewrite();
    Fd temp = std::move(temp_fd_);
    std::string temp_name = std::move(temp_name_);
    temp_end_ = 0;
    rewrite_.release();
    if (!written) written = sync_data(temp.get());
    if (written) {
        ::unlink(temp_name.c_str());
        return written;
    }
    // Exchanged rather than renamed over: the old file stays under the temporary's name
    // until the new one's name is on disk, so a directory sync that fails can put it back.
    const std::string target = std::move(target_);
    const std::string directory = directory_of(target);
    bool exchanged = ::renameat2(AT_FDCWD, temp_name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
    if (!exchanged) {
        const int error = errno;
        // A file system that cannot exchange (or a file gone meanwhile) gets a plain rename.
        const bool plain = error == EINVAL || error == ENOSYS || error == ENOTSUP || error == ENOENT;
        if (!plain || ::rename(temp_name.c_str(), target.c_str()) != 0) {
            const int failure = plain ? errno : error;
            ::unlink(temp_name.c_str());
            return code_for_errno(failure);
        }
    }
    if (auto code = sync_directory(directory)) {
        if (exchanged && ::renameat2(AT_FDCWD, temp_name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
            ::unlink(temp_name.c_str());  // the new content, back under the temporary's name
            (void)sync_directory(directory);
            return code;
        }
        if (exchanged) ::unlink(temp_name.c_str());  // the new content stays: the old one goes
        adopt(std::move(temp));
        return code;
    }
    if (exchanged) ::unlink(temp_name.c_str());  // the old content
    adopt(std::move(temp));
    return err::none;
}

void TextFile::adopt(Fd replacement) {
    // The new file already holds this open's locks; the old one's go with its descriptor.
    struct stat st {};
    if (::fstat(replacement.get(), &st) == 0) {
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    }
    fd_ = std::move(replacement);
}

std::uint16_t TextFile::close() {
    std::uint16_t code = commit();
    if (fd_.valid()) release_share(fd_.get());
    fd_.reset();
    content_.release();
    lines_ = {};
    return code;
}

std::uint16_t TextFile::follow_replacement() {
    struct stat named {};
    if (temp_fd_.valid() || ::stat(name_.c_str(), &named) != 0) return err::none;
    if (named.st_dev == dev_ && named.st_ino == ino_) return err::none;
    // Another process committed a rewrite: move this open (and its locks) to the new file.
    TextFile moved;
    if (auto code = moved.open(name_, mode_)) return code;
    fd_ = std::move(moved.fd_);
    dev_ = moved.dev_;
    ino_ = moved.ino_;
    return err::none;
}

std::uint16_t TextFile::start_reading(std::size_t width) {
    width_ = width;
    if (auto code = follow_replacement()) return code;
    // One read into a buffer that nothing fills first; a pending rewrite reads what it
    // has written and the lines it holds.
    const int from = temp_fd_.valid() ? temp_fd_.get() : fd_.get();
    off_t file = 0;
    if (auto code = file_size(from, file)) return code;
    if (file > max_file_size) return err::file_too_large;
    const std::string_view gathered = temp_fd_.valid() ? rewrite_.lines() : std::string_view();
    lines_ = {};
    char* content = content_.reserve(std::size_t(file) + 1 + gathered.size());
    std::size_t size = 0;
    if (auto code = read_at(from, {reinterpret_cast<std::uint8_t*>(content), std::size_t(file)}, 0, size)) return code;
    if (!gathered.empty()) {
        if (unended_) content[size++] = '\n';
        std::memcpy(content + size, gathered.data(), gathered.size());
        size += gathered.size();
    }
    lines_ = LineReader({content, size});
    read_started_ = true;
    return err::none;
}

std::uint16_t TextFile::at_end(std::size_t width, bool& end) {
    if (!read_started_) {
        if (auto code = start_reading(width)) return code;
    }
    end = lines_.at_end();
    return err::none;
}

std::uint16_t TextFile::read_next(std::span<std::uint8_t> record) {
    bool end = true;
    if (auto code = at_end(record.size(), end)) return code;
    if (end) return err::no_record;
    const std::string_view line = lines_.next();  // the rest of a long line is dropped
    const std::size_t n = std::min({line.size(), width_, record.size()});
    // A style line's record is 80 bytes: copied as one block of that size (inline, where a
    // copy of the line's own length is a call), then the line's end blanked.
    constexpr std::size_t usual = 80;
    if (record.size() == usual && lines_.left_from(line.data()) >= usual)
        std::memcpy(record.data(), line.data(), usual);
    else std::memcpy(record.data(), line.data(), n);
    std::memset(record.data() + n, ' ', record.size() - n);
    return err::none;
}

std::uint16_t TextFile::append_to_file(std::string_view line) {
    off_t end = 0;
    if (auto code = file_size(fd_.get(), end)) return code;
    std::string bytes;
    if (end > 0) {
        // A last line without its line end would otherwise run into the new one.
        std::uint8_t last = 0;
        std::size_t got = 0;
        if (auto code = read_at(fd_.get(), {&last, 1}, end - 1, got)) return code;
        if (got == 1 && last != '\n') bytes += '\n';
    }
    bytes.append(line);
    bytes += '\n';
    if (end + off_t(bytes.size()) > max_file_size) return err::file_too_large;
    std::uint16_t code = write_at(fd_.get(), {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, end);
    if (!code) code = sync_data(fd_.get());
    // The line's failure is what the caller learns. Taking its bytes off again is best
    // effort: a part of it that stays on disk is at worst a line the caller was told did
    // not get written.
    if (code && ::ftruncate(fd_.get(), end) == 0) (void)sync_data(fd_.get());
    return code;
}

std::uint16_t TextFile::append_otherwise(std::span<const std::uint8_t> record) {
    if (!mode_.write) return err::access_denied;
    if (!temp_fd_.valid()) {
        const std::size_t length = length_without_trailing_blanks(record);
        return append_to_file({reinterpret_cast<const char*>(record.data()), length});
    }
    if (rewrite_failure_) return rewrite_failure_;
    // A record longer than the room left (never a style line's) goes after what is held.
    if (!rewrite_.fits(record.size()) && (rewrite_failure_ = write_rewrite())) return rewrite_failure_;
    if (rewrite_.add(record)) rewrite_failure_ = write_rewrite();
    return rewrite_failure_;
}

std::uint16_t TextFile::write_rewrite() {
    const std::string_view held = rewrite_.lines();
    const bool line_end = unended_ && !held.empty();
    // A file the next open would refuse is never written: the old one stays.
    if (temp_end_ + off_t(line_end) + off_t(held.size()) > max_file_size) {
        rewrite_.clear();
        return err::file_too_large;
    }
    if (line_end) {
        // The lines go after the given content's last line, not into it.
        constexpr std::uint8_t lf = '\n';
        if (auto code = write_at(temp_fd_.get(), {&lf, 1}, temp_end_)) {
            rewrite_.clear();
            return code;
        }
        ++temp_end_;
        unended_ = false;
    }
    const std::uint16_t code =
        write_at(temp_fd_.get(), {reinterpret_cast<const std::uint8_t*>(held.data()), held.size()}, temp_end_);
    // The block starts on its way to the disk while the next ones are gathered, so that the
    // commit's sync finds most of a large rewrite written. Only a start: the sync is what
    // makes it durable, and reports what failed.
    if (!code) (void)::sync_file_range(temp_fd_.get(), temp_end_, off_t(held.size()), SYNC_FILE_RANGE_WRITE);
    temp_end_ += off_t(held.size());
    rewrite_.clear();
    return code;
}

std::uint16_t TextFile::find_rewrite_target() {
    refused_link_.clear();
    std::string at = name_;
    for (int links = 0;; ++links) {
        struct stat entry {};
        if (::lstat(at.c_str(), &entry) != 0) return code_for_errno(errno);
        if (!S_ISLNK(entry.st_mode)) break;
        if (links == 40) return code_for_errno(ELOOP);  // as the kernel gives up
        const std::string directory = directory_of(at);
        struct stat holder {};
        if (::stat(directory.c_str(), &holder) != 0) return code_for_errno(errno);
        // In a directory others may write to, a link someone else made could lead the
        // rewrite to a file of the user's that no style file is.
        if (entry.st_uid != ::geteuid() && entry.st_uid != holder.st_uid) {
            refused_link_ = at;
            return err::link_not_followed;
        }
        std::string to(std::size_t(entry.st_size > 0 ? entry.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n <= 0) return code_for_errno(n < 0 ? errno : ENOENT);
        if (std::size_t(n) == to.size()) return code_for_errno(ENAMETOOLONG);  // grew meanwhile
        to.resize(std::size_t(n));
        at = to.front() == '/' || directory == "." ? to : directory + "/" + to;
    }
    // The file at the end of the links must be the one this open reads.
    struct stat reached {};
    if (::stat(at.c_str(), &reached) != 0) return code_for_errno(errno);
    if (!is_file(reached.st_dev, reached.st_ino)) return err::file_in_use;
    target_ = std::move(at);
    return err::none;
}

std::uint16_t TextFile::empty() {
    if (!mode_.write) return err::access_denied;
    // A refused link leaves the open as it was: its lines can still be read.
    if (!temp_fd_.valid()) {
        if (auto code = find_rewrite_target()) return code;
    }
    read_started_ = false;
    content_.release();
    lines_ = {};
    rewrite_.start();
    rewrite_failure_ = err::none;
    unended_ = false;
    if (temp_fd_.valid()) {
        if (temp_end_ > 0 && ::ftruncate(temp_fd_.get(), 0) != 0) return code_for_errno(errno);
        temp_end_ = 0;
        return err::none;
    }
    std::string temp_name;
    Fd temp;
    // Not synced now: commit() syncs it once it holds the new lines.
    if (auto code = create_temporary(target_, temp_name, temp)) return code;
    struct stat st {};
    if (::fstat(fd_.get(), &st) == 0) ::fchmod(temp.get(), st.st_mode & 07777);
    if (auto code = acquire_share(temp.get(), mode_)) {
        ::unlink(temp_name.c_str());
        return code;
    }
    temp_fd_ = std::move(temp);
    temp_name_ = std::move(temp_name);
    return err::none;
}

std::uint16_t TextFile::content(std::string& out) {
    out.clear();
    if (auto code = follow_replacement()) return code;
    const int from = temp_fd_.valid() ? temp_fd_.get() : fd_.get();
    if (auto code = read_whole(from, out, max_file_size)) return code;
    if (temp_fd_.valid()) {
        const std::string_view gathered = rewrite_.lines();
        if (unended_ && !gathered.empty()) out += '\n';
        out.append(gathered);
    }
    if (off_t(out.size()) > max_file_size) {
        out.clear();
        return err::file_too_large;
    }
    return err::none;
}

std::uint16_t TextFile::empty_to(std::string_view bytes) {
    // A file the next open would refuse is never started: the old one stays.
    if (off_t(bytes.size()) > max_file_size) return err::file_too_large;
    if (auto code = empty()) return code;
    rewrite_failure_ = write_at(temp_fd_.get(), {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, 0);
    if (!rewrite_failure_) temp_end_ = off_t(bytes.size());
    unended_ = !bytes.empty() && bytes.back() != '\n';
    return rewrite_failure_;
}

}  // namespace rt::files::text

std::vector<rt::TextLinePlace> rt::text_line_places(std::string_view content) {
    std::vector<TextLinePlace> places;
    for (files::text::LineReader reader(content); !reader.at_end();) {
        const std::string_view line = reader.next();
        places.push_back({std::size_t(line.data() - content.data()), line.size()});
    }
    return places;
}
