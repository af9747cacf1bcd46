/*
 * Works on the process's current directory: changes it, lists the style files in it, and finds the
 * stored spelling of a name. The other two functions use relative paths, so a successful directory
 * change decides where they look. Outcomes go through the shared report call, which also clears an
 * earlier error on success.
 */
#include "runtime/directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "driver_errors.h"
#include "file_names.h"
#include "os_file.h"
#include "runtime/errors.h"

namespace rt {
namespace {

constexpr std::string_view style_extension = ".sty";

bool has_style_extension(std::string_view name) {
    // The strict comparison asks for a stem: "A.STY" (5 characters against 4) passes, ".sty" does
    // not.
    return name.size() > style_extension.size() &&
           files::same_name_ignoring_case(name.substr(name.size() - style_extension.size()), style_extension);
}

}  // namespace

std::uint16_t enter_directory(std::string_view directory) {
    const std::string path(directory);
    if (path.empty()) return files::report(err::file_not_found, path);
    if (::chdir(path.c_str()) != 0) {
        // A path that leads to something other than a directory names no directory.
        const std::uint16_t code = errno == ENOTDIR ? err::not_regular_file : files::code_for_errno(errno);
        return files::report(code, path);
    }
    return files::report(err::none);
}

std::uint16_t list_style_files(std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(".");
    if (!dir) return files::report(files::code_for_errno(errno), ".");
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (has_style_extension(name) && files::allowed_name(name) && ::stat(name.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            names.push_back(name);
        // A null from readdir means either the end or a failure, told apart only by errno, so a
        // failed stat on this entry must not leave its value behind.
        errno = 0;
    }
    // Taken before closedir, which may change errno.
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        names.clear();
        return files::report(files::code_for_errno(error), ".");
    }
    std::sort(names.begin(), names.end());
    return files::report(err::none);
}

std::uint16_t name_on_disk(std::string_view name_view, std::string& found) {
    found.clear();
    const std::string name(name_view);
    if (!files::allowed_name(name)) return files::report(err::invalid_name, name);
    // No match is not an error: the code is 0 and found stays empty. A failure here comes from
    // searching the directory, hence "." as the file.
    return files::report(files::find_existing(name, found), ".");
}

}  // namespace rt
