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
#include "shared_open.h"

namespace rt::files::text {

std::vector<std::string> split_lines(std::string_view content, std::size_t width) {
    std::vector<std::string> lines;
    for (LineReader reader(content); !reader.at_end();) lines.emplace_back(reader.next().substr(0, width));
    return lines;
}

LineReader::LineReader(std::string_view content) : rest_(content) {
    // Editors that save UTF-8 may put a byte-order mark first: it is no part of the first line.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (rest_.starts_with(byte_order_mark)) rest_.remove_prefix(byte_order_mark.size());
}

std::string_view LineReader::next() {
    const std::size_t end = rest_.find('\n');
    std::string_view line = rest_.substr(0, end);
    if (end == std::string_view::npos) {
        rest_ = {};
        return line;  // a last line without its line end keeps even a carriage return
    }
    rest_.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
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
    const std::string lines = std::exchange(rewrite_, std::string());
    std::uint16_t written =
        write_at(temp.get(), {reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size()}, 0);
    if (!written) written = sync_data(temp.get());
    if (written) {
        ::unlink(temp_name.c_str());
        return written;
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
    content_.reset();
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
    std::size_t size = rewrite_.size();
    if (!temp_fd_.valid()) {
        off_t file = 0;
        if (auto code = file_size(fd_.get(), file)) return code;
        if (file > max_file_size) return err::file_too_large;
        size = std::size_t(file);
    }
    // One read into a buffer that nothing fills first; a pending rewrite reads its lines.
    std::unique_ptr<char[]> content(new char[std::max<std::size_t>(size, 1)]);
    if (temp_fd_.valid()) {
        std::copy(rewrite_.begin(), rewrite_.end(), content.get());
    } else {
        std::size_t got = 0;
        if (auto code = read_at(fd_.get(), {reinterpret_cast<std::uint8_t*>(content.get()), size}, 0, got)) return code;
        size = got;
    }
    content_ = std::move(content);
    lines_ = LineReader({content_.get(), size});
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
    std::memcpy(record.data(), line.data(), n);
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
    std::uint16_t code = write_at(fd_.get(), {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, end);
    if (!code) code = sync_data(fd_.get());
    if (code && ::ftruncate(fd_.get(), end) == 0) sync_data(fd_.get());
    return code;
}

std::uint16_t TextFile::append(std::span<const std::uint8_t> record) {
    if (!mode_.write) return err::access_denied;
    // Without its trailing blanks, eight at a time: a Save appends every element's record.
    std::size_t length = record.size();
    constexpr std::uint64_t eight_blanks = 0x2020202020202020ull;
    for (std::uint64_t word = 0; length >= 8; length -= 8) {
        std::memcpy(&word, record.data() + length - 8, 8);
        if (word != eight_blanks) break;
    }
    while (length > 0 && record[length - 1] == ' ') --length;
    const std::string_view line(reinterpret_cast<const char*>(record.data()), length);
    if (!temp_fd_.valid()) return append_to_file(line);
    // A rewrite's lines gather in memory until commit() writes them at once.
    rewrite_.append(line);
    rewrite_ += '\n';
    return err::none;
}

std::uint16_t TextFile::empty() {
    if (!mode_.write) return err::access_denied;
    read_started_ = false;
    content_.reset();
    lines_ = {};
    rewrite_.clear();
    if (temp_fd_.valid()) return err::none;
    std::string temp_name;
    Fd temp;
    // Not synced now: commit() syncs it once it holds the new lines.
    if (auto code = create_temporary(name_, temp_name, temp)) return code;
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

}  // namespace rt::files::text
