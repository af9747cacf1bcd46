/*
 * Wraps the POSIX file calls so that failures come back as the runtime's own error codes, with
 * code_for_errno as the one place errno is translated. Positioned reads and writes go on until the
 * whole span is done, so callers never handle short transfers or interrupted calls. New content
 * goes through a temporary file: it is written and synced under a hidden name, then commit_replace
 * or commit_new puts it under the final name and syncs the directory. That order keeps a crash
 * from leaving a half-written file under the final name.
 */
#include "os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "runtime/errors.h"

namespace rt::files {

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed first, since overwriting fd_ would leak it; the
        // self check keeps a move onto itself from closing it.
        reset();
        fd_ = other.release();
    }
    return *this;
}

void Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    // -1 marks nothing held, so a second reset cannot close a number the system has since given to
    // another file.
    fd_ = -1;
}

std::uint16_t code_for_errno(int error) {
    switch (error) {
    case 0: return err::none;
    case ENOENT: return err::file_not_found;
    case EMFILE:
    case ENFILE: return err::too_many_open_files;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return err::access_denied;
    case EISDIR:
    case ELOOP:
    // A write-only, non-blocking open of a FIFO that has no reader fails with ENXIO, hence its
    // place among the non-regular files.
    case ENXIO:
    case ENODEV: return err::not_regular_file;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::disk_full;
    case EEXIST: return err::file_exists;
    case EAGAIN: return err::file_in_use;
    case ENAMETOOLONG: return err::invalid_name;
    default: return err::io_error;
    }
}

// On any failure `fd` is left empty, because it is reset first and assigned only after the last
// check.
std::uint16_t open_regular(const std::string& name, int flags, Fd& fd) {
    fd.reset();
    // O_NONBLOCK: an open of a FIFO without a writer would otherwise wait for one.
    Fd opened(::open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC));
    if (!opened.valid()) {
        // Saved before lstat, which may overwrite errno.
        const int error = errno;
        struct stat st {};
        // A name that is there but leads to no file is a broken link, not a missing file.
        if (error == ENOENT && ::lstat(name.c_str(), &st) == 0) return err::not_regular_file;
        return code_for_errno(error);
    }
    struct stat st {};
    // The type is asked of the open descriptor, not the name, so a name switched meanwhile cannot
    // mislead the check.
    if (::fstat(opened.get(), &st) != 0) return code_for_errno(errno);
    if (!S_ISREG(st.st_mode)) return err::not_regular_file;
    const int status = ::fcntl(opened.get(), F_GETFL);
    if (status == -1 || ::fcntl(opened.get(), F_SETFL, status & ~O_NONBLOCK) == -1) return code_for_errno(errno);
    fd = std::move(opened);
    return err::none;
}

// A `got` below out.size() with err::none means the file ended: asking for 100 bytes at offset 0
// of a 60-byte file gets 60, then 0, and stops with got = 60.
std::uint16_t read_at(int fd, std::span<std::uint8_t> out, off_t offset, std::size_t& got) {
    got = 0;
    while (got < out.size()) {
        ssize_t n = ::pread(fd, out.data() + got, out.size() - got, offset + off_t(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return code_for_errno(errno);
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    return err::none;
}

// Not atomic: after an error, the bytes taken by earlier rounds stay in the file.
std::uint16_t write_at(int fd, std::span<const std::uint8_t> data, off_t offset) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, offset + off_t(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return code_for_errno(errno);
        }
        done += std::size_t(n);
    }
    return err::none;
}

std::uint16_t sync_data(int fd) {
    while (::fdatasync(fd) != 0) {
        if (errno != EINTR) return code_for_errno(errno);
    }
    return err::none;
}

// Syncing a file does not make its name durable; a new, renamed or removed entry needs its
// directory synced too.
std::uint16_t sync_directory(const std::string& directory) {
    Fd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return code_for_errno(errno);
    while (::fsync(dir.get()) != 0) {
        if (errno != EINTR) return code_for_errno(errno);
    }
    return err::none;
}

std::uint16_t file_size(int fd, off_t& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return code_for_errno(errno);
    size = st.st_size;
    return err::none;
}

std::uint16_t read_whole(int fd, std::string& out, off_t max_size) {
    out.clear();
    off_t size = 0;
    if (auto code = file_size(fd, size)) return code;
    // Checked before the allocation, so an oversized file costs no memory.
    if (size > max_size) return err::file_too_large;
    out.assign(std::size_t(size), '\0');
    std::size_t got = 0;
    auto code = read_at(fd, {reinterpret_cast<std::uint8_t*>(out.data()), out.size()}, 0, got);
    // A file that shrank after its size was taken leaves no padding zeros behind.
    out.resize(got);
    return code;
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::uint16_t create_temporary(const std::string& final_name, std::string& temp_name, Fd& fd) {
    const std::size_t slash = final_name.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    // The temporary lies beside the final file, as rename and link cannot cross file systems:
    // "d/x" becomes "d/.x." plus six characters mkostemp fills in.
    std::string pattern = final_name.substr(0, base) + "." + final_name.substr(base) + ".XXXXXX";
    int raw = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (raw < 0) return code_for_errno(errno);
    Fd file(raw);
    // mkostemp makes the file private; give it the mode a plain create would.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.get(), 0666 & ~mask);
    temp_name = pattern;
    fd = std::move(file);
    return err::none;
}

std::uint16_t write_temporary(const std::string& final_name, std::span<const std::uint8_t> content,
                              std::string& temp_name, Fd& fd) {
    std::string name;
    Fd file;
    if (auto code = create_temporary(final_name, name, file)) return code;
    auto code = write_at(file.get(), content, 0);
    // Synced before the caller gives it its final name, so that name cannot outlive a crash
    // without its content.
    if (!code) code = sync_data(file.get());
    if (code) {
        ::unlink(name.c_str());
        return code;
    }
    temp_name = name;
    fd = std::move(file);
    return err::none;
}

std::uint16_t commit_replace(const std::string& temp_name, const std::string& final_name) {
    if (::rename(temp_name.c_str(), final_name.c_str()) != 0) {
        int error = errno;
        ::unlink(temp_name.c_str());
        return code_for_errno(error);
    }
    // An error from here comes after the rename: the new content is already in place, only its
    // durability is in doubt.
    return sync_directory();
}

std::uint16_t commit_new(const std::string& temp_name, const std::string& final_name) {
    // link() refuses an existing name, so a file that appeared meanwhile is never replaced.
    int result = ::link(temp_name.c_str(), final_name.c_str());
    // Kept before the unlink can change it. The temporary name goes either way; after a successful
    // link the file lives on under its final name.
    int error = errno;
    ::unlink(temp_name.c_str());
    if (result != 0) return code_for_errno(error);
    return sync_directory();
}

std::uint16_t write_new_file(const std::string& final_name, std::span<const std::uint8_t> content) {
    std::string temp;
    Fd out;
    if (auto code = write_temporary(final_name, content, temp, out)) return code;
    const std::uint16_t code = commit_new(temp, final_name);
    // A name already taken counts as success: the existing file stays as it is and `content` is
    // dropped.
    return code == err::file_exists ? err::none : code;
}

namespace {
// The rename itself, never over an existing name.
int rename_no_replace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two mean the flag or the call is unsupported; any other error, such as EEXIST, is the
    // real answer.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without that rename: link() refuses an existing name too. A crash
    // between the two steps leaves both names on the one file, never neither.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    // If the old name cannot be removed, the new one is taken back, so the file does not stay
    // under both.
    if (::unlink(from.c_str()) != 0) {
        int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}
}  // namespace

std::uint16_t rename_new(const std::string& from, const std::string& to) {
    if (int error = rename_no_replace(from, to)) return code_for_errno(error);
    // When the rename cannot be made durable it is reversed, again without replacing anything that
    // has taken the old name.
    if (auto code = sync_directory()) {
        rename_no_replace(to, from);
        return code;
    }
    return err::none;
}

}  // namespace rt::files
