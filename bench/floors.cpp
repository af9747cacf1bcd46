/*
 * Does the same file work as the measured program with bare system calls, to give its times
 * something to be compared with. AppendFloor prepares a file once and then times of append() cover
 * one write and one sync. read_and_parse and replace_file are complete operations, each opening
 * and closing its own descriptors. Failures come back as false or, from the constructor, through
 * ok().
 */
#include "floors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bench {

namespace {

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take only part of the bytes, so the rest is offered again until nothing is
        // left.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// A number as the runtime reads one: leading blanks, then digits; kept modulo 256.
std::uint8_t byte_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    unsigned value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + unsigned(text[i] - '0');
    // Keeps the low eight bits: " 300" becomes 300 - 256 = 44. Text without digits gives 0.
    return std::uint8_t(value);
}

}  // namespace

AppendFloor::AppendFloor(const std::filesystem::path& file, std::uintmax_t size) {
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    const std::string block(65536, '\0');
    for (std::uintmax_t left = size; left > 0;) {
        // The last block is shorter: a size of 100,000 is written as 65,536 and then 34,464 bytes.
        const auto n = std::size_t(std::min<std::uintmax_t>(left, block.size()));
        if (!write_all(fd_, std::string_view(block).substr(0, n))) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        left -= n;
    }
    // The filling is synced here, so that the first append does not pay for writing it out.
    if (::fsync(fd_) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

AppendFloor::~AppendFloor() {
    if (fd_ >= 0) ::close(fd_);
}

bool AppendFloor::append() {
    static const std::string entry(64, 'e');
    // The descriptor is open with O_APPEND, so each entry lands at the end without a seek.
    return write_all(fd_, entry) && ::fdatasync(fd_) == 0;
}

bool read_and_parse(const std::filesystem::path& file, std::vector<ParsedElement>& elements) {
    elements.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    std::string text;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        text.resize(std::size_t(st.st_size));
        // The whole file has to arrive in one read; a shorter count is a failure, not a reason to
        // read on.
        ok = ::read(fd, text.data(), text.size()) == ssize_t(text.size());
    }
    ::close(fd);
    if (!ok) return false;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // Without a final newline end is npos, and substr then takes all that remains.
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '*' || line[0] == ' ' || line[0] == '!') continue;
        // A missing comma carries through: npos + 1 wraps to 0, the next search starts over and
        // finds none either, so testing c3 covers all three.
        const std::size_t c1 = line.find(','), c2 = line.find(',', c1 + 1), c3 = line.find(',', c2 + 1);
        if (c3 == std::string_view::npos) continue;
        ParsedElement& e = elements.emplace_back();
        e.tag = byte_number(line.substr(0, c1));
        e.colour = byte_number(line.substr(c1 + 1, c2 - c1 - 1));
        e.mono = byte_number(line.substr(c2 + 1, c3 - c2 - 1));
        const std::string_view description = line.substr(c3 + 1, sizeof e.description);
        // Short descriptions are padded with blanks to 40 characters. The field has no terminating
        // null.
        std::memset(e.description, ' ', sizeof e.description);
        std::memcpy(e.description, description.data(), description.size());
    }
    return true;
}

bool replace_file(const std::filesystem::path& file, std::string_view content) {
    // The temporary lies in the same folder because rename cannot cross file systems.
    const std::filesystem::path temporary = file.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = write_all(fd, content) && ::fdatasync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) return false;
    // The new name is an entry of the folder, and syncing the file does not make that entry
    // durable; the folder needs an fsync of its own.
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    ok = ::fsync(dir) == 0;
    return ::close(dir) == 0 && ok;
}

}  // namespace bench
