#include "text_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "runtime/errors.h"
#include "shared_open.h"

namespace rt::files::text {

std::vector<std::string> split_lines(std::string_view content, std::size_t width) {
    // Editors that save UTF-8 may put a byte-order mark first: it is no part of the first line.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (content.starts_with(byte_order_mark)) content.remove_prefix(byte_order_mark.size());
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < content.size()) {
        std::size_t end = content.find('\n', at);
        std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(at, end - at);
        if (!line.empty() && line.back() == '\r' && end < content.size()) line.remove_suffix(1);
        lines.emplace_back(line.substr(0, width));  // the rest of a long line is dropped
        at = next;
    }
    return lines;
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
    Fd temp = std::move(temp_fd_);
    std::string temp_name = std::move(temp_name_);
    temp_end_ = 0;
    if (std::uint16_t failure = std::exchange(rewrite_failure_, err::none)) {
        ::unlink(temp_name.c_str());
        return failure;
    }
    if (auto code = sync_data(temp.get())) {
        ::unlink(temp_name.c_str());
        return code;
    }
    // Exchanged rather than renamed over: the old file stays under the temporary's name
    // until the new one's name is on disk, so a directory sync that fails can put it back.
    bool exchanged = ::renameat2(AT_FDCWD, temp_name.c_str(), AT_FDCWD, name_.c_str(), RENAME_EXCHANGE) == 0;
    if (!exchanged) {
        const int error = errno;
        // A file system that cannot exchange (or a file gone meanwhile) gets a plain rename.
        const bool plain = error == EINVAL || error == ENOSYS || error == ENOTSUP || error == ENOENT;
        if (!plain || ::rename(temp_name.c_str(), name_.c_str()) != 0) {
            const int failure = plain ? errno : error;
            ::unlink(temp_name.c_str());
            return code_for_errno(failure);
        }
    }
    if (auto code = sync_directory()) {
        if (exchanged && ::renameat2(AT_FDCWD, temp_name.c_str(), AT_FDCWD, name_.c_str(), RENAME_EXCHANGE) == 0) {
            ::unlink(temp_name.c_str());  // the new content, back under the temporary's name
            (void)sync_directory();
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
    lines_.clear();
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
    std::string content;
    if (auto code = read_whole(temp_fd_.valid() ? temp_fd_.get() : fd_.get(), content, max_file_size)) return code;
    lines_ = split_lines(content, width);
    next_ = 0;
    read_started_ = true;
    return err::none;
}

std::uint16_t TextFile::at_end(std::size_t width, bool& end) {
    if (!read_started_) {
        if (auto code = start_reading(width)) return code;
    }
    end = next_ >= lines_.size();
    return err::none;
}

std::uint16_t TextFile::read_next(std::span<std::uint8_t> record) {
    bool end = true;
    if (auto code = at_end(record.size(), end)) return code;
    if (end) return err::no_record;
    const std::string& line = lines_[next_++];
    std::size_t n = std::min(line.size(), record.size());
    std::copy_n(line.begin(), n, record.begin());
    std::fill(record.begin() + std::ptrdiff_t(n), record.end(), std::uint8_t(' '));
    return err::none;
}

std::uint16_t TextFile::append_to(int fd, off_t end, std::string_view line, bool sync) {
    std::string bytes;
    // A rewrite's temporary holds only lines written here, each ended, so only a file
    // that others may have written needs its last byte checked.
    if (end > 0 && fd != temp_fd_.get()) {
        // A last line without its line end would otherwise run into the new one.
        std::uint8_t last = 0;
        std::size_t got = 0;
        if (auto code = read_at(fd, {&last, 1}, end - 1, got)) return code;
        if (got == 1 && last != '\n') bytes += '\n';
    }
    bytes.append(line);
    bytes += '\n';
    auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::uint16_t code = write_at(fd, data, end);
    if (!code && sync) code = sync_data(fd);
    if (code) {
        if (::ftruncate(fd, end) == 0 && sync) sync_data(fd);
        return code;
    }
    if (fd == temp_fd_.get()) temp_end_ = end + off_t(bytes.size());
    return err::none;
}

std::uint16_t TextFile::append(std::span<const std::uint8_t> record) {
    if (!mode_.write) return err::access_denied;
    std::size_t length = record.size();
    while (length > 0 && record[length - 1] == ' ') --length;
    std::string_view line(reinterpret_cast<const char*>(record.data()), length);
    if (temp_fd_.valid()) {
        if (rewrite_failure_) return rewrite_failure_;
        rewrite_failure_ = append_to(temp_fd_.get(), temp_end_, line, false);  // synced on commit
        return rewrite_failure_;
    }
    off_t end = 0;
    if (auto code = file_size(fd_.get(), end)) return code;
    return append_to(fd_.get(), end, line, true);
}

std::uint16_t TextFile::empty() {
    if (!mode_.write) return err::access_denied;
    read_started_ = false;
    lines_.clear();
    rewrite_failure_ = err::none;
    if (temp_fd_.valid()) {
        if (::ftruncate(temp_fd_.get(), 0) != 0) return code_for_errno(errno);
        temp_end_ = 0;
        return err::none;
    }
    std::string temp_name;
    Fd temp;
    if (auto code = write_temporary(name_, {}, temp_name, temp)) return code;
    struct stat st {};
    if (::fstat(fd_.get(), &st) == 0) ::fchmod(temp.get(), st.st_mode & 07777);
    if (auto code = acquire_share(temp.get(), mode_)) {
        ::unlink(temp_name.c_str());
        return code;
    }
    temp_fd_ = std::move(temp);
    temp_name_ = std::move(temp_name);
    temp_end_ = 0;
    return err::none;
}

}  // namespace rt::files::text
