#pragma once
// The directory the drivers work in, for tools beside the program: choosing it, and the
// style files it holds. Each sets the error state as the drivers do (the error file is
// the directory) and returns its code.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Makes `directory` the current directory, the one every driver's file names reach.
[[nodiscard]] std::uint16_t enter_directory(std::string_view directory);

// The same for a path taken from where the process started: the first call holds that
// directory open, so that a tool working in several directories in turn (a comparison of
// two workspaces, an input file named beside a workspace given by path) reaches each from
// the same place. "." comes back to the start.
[[nodiscard]] std::uint16_t enter_directory_from_start(std::string_view directory);

// The current directory, held open from construction so that a caller that enters
// another (a library reading a workspace for an application) comes back to the same
// directory, even one renamed or beyond any path length meanwhile.
class HeldDirectory {
public:
    HeldDirectory();
    ~HeldDirectory();
    HeldDirectory(const HeldDirectory&) = delete;
    HeldDirectory& operator=(const HeldDirectory&) = delete;

    // err::none, or why the current directory could not be held.
    [[nodiscard]] std::uint16_t held() const { return held_; }
    // Makes the held directory the current one again.
    [[nodiscard]] std::uint16_t return_to() const;

private:
    int fd_ = -1;
    std::uint16_t held_ = 0;
};

// The names of the regular files of the current directory whose name ends in ".sty" in
// any letter case and that the drivers would take as a name (not ".sty" alone), in
// byte order of the names. Links count as what they lead to.
[[nodiscard]] std::uint16_t list_style_files(std::vector<std::string>& names);

// The name on disk that a driver's file name reaches in the current directory: the name
// itself when anything is there under it, else the first regular file in name order whose
// name matches without regard to letter case; empty when none does. A name the drivers
// refuse gives err::invalid_name.
[[nodiscard]] std::uint16_t name_on_disk(std::string_view name, std::string& found);

// How many names the file of `name` in the current directory has (its hard links; a
// symbolic link is followed): 1 for a file of its own.
[[nodiscard]] std::uint16_t link_count(std::string_view name, std::uint64_t& links);

}  // namespace rt
