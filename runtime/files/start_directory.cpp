// The directory a tool started in, a directory held to come back to, and the link count
// of a file: the file-system services of kromats-style and libkromats beyond the drivers'.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "driver_errors.h"
#include "file_names.h"
#include "os_file.h"
#include "runtime/directory.h"
#include "runtime/errors.h"

namespace rt {
namespace {

// Opened once, at the first call, and kept for the life of the process.
int start_directory() {
    static const int fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

}  // namespace

std::uint16_t enter_directory_from_start(std::string_view directory) {
    const int start = start_directory();
    if (start < 0) return files::report(files::code_for_errno(errno), ".");
    if (::fchdir(start) != 0) return files::report(files::code_for_errno(errno), ".");
    return enter_directory(directory);
}

HeldDirectory::HeldDirectory() : fd_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    held_ = fd_ >= 0 ? std::uint16_t(err::none) : files::code_for_errno(errno);
}

HeldDirectory::~HeldDirectory() {
    if (fd_ >= 0) ::close(fd_);
}

std::uint16_t HeldDirectory::return_to() const {
    if (fd_ < 0) return files::report(held_, ".");
    if (::fchdir(fd_) != 0) return files::report(files::code_for_errno(errno), ".");
    return files::report(err::none);
}

std::uint16_t link_count(std::string_view name_view, std::uint64_t& links) {
    links = 0;
    const std::string name(name_view);
    if (!files::allowed_name(name)) return files::report(err::invalid_name, name);
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return files::report(files::code_for_errno(errno), name);
    links = st.st_nlink;
    return files::report(err::none);
}

}  // namespace rt
