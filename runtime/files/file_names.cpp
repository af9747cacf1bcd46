/*
 * Cleans, checks and looks up file names in the current directory. The lookup first tries the
 * exact spelling, then scans the directory with the case-insensitive comparison. It does not check
 * the name itself, so callers run the name check first.
 */
#include "file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "os_file.h"
#include "runtime/errors.h"

namespace rt::files {

namespace {
// Only A to Z are folded, whatever the locale; bytes of accented letters must match exactly.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool is_regular(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::string clean_name(std::span<const std::uint8_t> raw) {
    std::size_t end = raw.size();
    while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == 0)) --end;
    return std::string(reinterpret_cast<const char*>(raw.data()), end);
}

bool allowed_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c == '/' || c < 0x20 || c == 0x7F) return false;
    }
    std::size_t dot = name.rfind('.');
    // The last dot counts: ".sty" has it at 0 and is refused, while ".a.sty" has it at 2 and
    // passes.
    if (dot == 0) return false;  // ".sty": nothing before the extension
    return true;
}

bool same_name_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::uint16_t find_existing(const std::string& name, std::string& found) {
    found.clear();
    struct stat st {};
    // lstat does not follow links, so even a dangling symbolic link counts as an exact match.
    if (::lstat(name.c_str(), &st) == 0) {
        found = name;  // exact match wins, whatever it is
        return err::none;
    }
    DIR* dir = ::opendir(".");
    if (!dir) return code_for_errno(errno);
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        std::string candidate = entry->d_name;
        if (!same_name_ignoring_case(candidate, name)) continue;
        if (!is_regular(candidate)) continue;
        // Comparison is by byte value, so of "a.sty" and "A.sty" the latter is chosen.
        if (best.empty() || candidate < best) best = candidate;  // name order: the same choice every time
    }
    ::closedir(dir);
    found = std::move(best);
    return err::none;
}

}  // namespace rt::files
