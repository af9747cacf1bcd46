/*
 * Works in two steps: names of the right form are collected from the current directory, then each
 * file is opened and checked, and removed only if it is regular, not recently modified and not
 * locked by others. Whenever a check fails, the file stays.
 */
#include "rewrite_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "os_file.h"
#include "share_lock.h"

namespace rt::files::text {

namespace {
constexpr std::time_t settle_seconds = 10;

bool is_random_suffix(std::string_view s) {
    if (s.size() != 6) return false;
    for (char c : s) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

// The name a rewrite of `name` gives its temporary (see write_temporary).
bool is_temporary_of(std::string_view candidate, const std::string& name) {
    // For "a.txt", prefix is 7: a candidate has 13 characters, with dots at 0 and 6 and the random
    // part from 7.
    const std::size_t prefix = name.size() + 2;
    if (candidate.size() != prefix + 6 || candidate[0] != '.' || candidate[prefix - 1] != '.') return false;
    return candidate.substr(1, name.size()) == name && is_random_suffix(candidate.substr(prefix));
}
}  // namespace

void remove_abandoned_rewrites(const std::string& name) {
    // Collected first, so that no entry is removed while readdir() walks the directory.
    std::vector<std::string> found;
    if (DIR* dir = ::opendir(".")) {
        while (const dirent* entry = ::readdir(dir)) {
            if (is_temporary_of(entry->d_name, name)) found.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    const std::time_t now = std::time(nullptr);
    for (const std::string& temp : found) {
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a FIFO of that name from
        // blocking the open.
        Fd fd(::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (!fd.valid()) continue;
        struct stat held {
        }, named{};
        if (::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
        if (held.st_mtime > now - settle_seconds) continue;
        if (held_by_others(fd.get())) continue;
        // Only the file just checked goes, not one that took its name meanwhile.
        if (::lstat(temp.c_str(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev) continue;
        ::unlink(temp.c_str());
    }
}

}  // namespace rt::files::text
