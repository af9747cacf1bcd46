/*
 * Reads a whole input, either standard input or a named file, into a string, and splits text into
 * lines through the shared text code. Both sources go through one loop that stops at end of input,
 * on an error or at the size limit. The caller gets either the complete content or an empty string
 * with a code.
 */
#include "runtime/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "driver_errors.h"
#include "os_file.h"
#include "runtime/errors.h"
#include "text_file.h"

namespace rt {
namespace {

// Reads to the end: a pipe or a terminal tells no size beforehand.
std::uint16_t read_to_end(int fd, std::string& content) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return files::code_for_errno(errno);
        }
        if (n == 0) return err::none;
        // Checked before appending, so content never grows past the limit; exactly the limit is
        // still accepted.
        if (content.size() + std::size_t(n) > std::size_t(files::text::max_file_size)) return err::file_too_large;
        content.append(buffer, std::size_t(n));
    }
}

}  // namespace

std::uint16_t read_input(std::string_view path_view, std::string& content) {
    content.clear();
    const std::string path(path_view);
    std::uint16_t code = err::none;
    if (path_view == standard_input) {
        code = read_to_end(STDIN_FILENO, content);
    } else {
        files::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        // Opening a directory for reading can succeed, so it is refused by type; pipes and devices
        // go on to the read.
        if (!fd.valid()) code = files::code_for_errno(errno);
        else if (::fstat(fd.get(), &st) != 0) code = files::code_for_errno(errno);
        else if (S_ISDIR(st.st_mode)) code = err::not_regular_file;
        else code = read_to_end(fd.get(), content);
    }
    if (code != err::none) content.clear();
    return files::report(code, path);
}

std::vector<std::string> text_lines(std::string_view content, std::size_t width) {
    return files::text::split_lines(content, width);
}

}  // namespace rt
