/*
 * Puts a copy of an installed file into the current directory when no file of that name is there
 * yet. The source directory is the one set earlier or, failing that, the one holding the running
 * executable. The source is read whole before the target is created, so a failed read leaves no
 * partial copy.
 */
#include "runtime/installed_files.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "driver_errors.h"
#include "file_names.h"
#include "os_file.h"
#include "runtime/errors.h"
#include "text_file.h"

namespace rt {
namespace {

std::filesystem::path& chosen_directory() {
    static std::filesystem::path directory;
    return directory;
}

}  // namespace

std::filesystem::path program_directory() {
    // An empty path stands for no choice, so setting one brings back the lookup through the
    // executable.
    if (!chosen_directory().empty()) return chosen_directory();
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An unreadable link yields an empty path, which the copy below reports as file not found.
    return ec ? std::filesystem::path() : executable.parent_path();
}

void set_program_directory(std::filesystem::path directory) { chosen_directory() = std::move(directory); }

std::uint16_t provide_installed_file(std::string_view name_view, std::string_view installed) {
    const std::string name(name_view);
    if (!files::allowed_name(name)) return files::report(err::invalid_name, name);
    std::string existing;
    if (auto code = files::find_existing(name, existing)) return files::report(code, name);
    // The match ignores case, so an existing "NOTES.STY" satisfies a request for "notes.sty" and
    // is left untouched.
    if (!existing.empty()) return files::report(err::none);

    const std::filesystem::path directory = program_directory();
    if (directory.empty()) return files::report(err::file_not_found, installed);
    const std::string source = (directory / installed).string();
    // Only a regular file, opened without waiting, so that nothing else there can hold the open.
    files::Fd in;
    if (auto code = files::open_regular(source, O_RDONLY, in)) return files::report(code, source);
    std::string content;
    if (auto code = files::read_whole(in.get(), content, files::text::max_file_size))
        return files::report(code, source);

    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    return files::report(files::write_new_file(name, bytes), name);
}

}  // namespace rt
