#pragma once
// The floors kromats' file work is measured against: the least the same durable or
// whole-file operation costs when done directly on the file system.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// A file of a given size that 64-byte entries are appended to, each synced with
// fdatasync: the floor of one durable change to a log of that size.
class AppendFloor {
public:
    AppendFloor(const std::filesystem::path& file, std::uintmax_t size);
    ~AppendFloor();
    AppendFloor(const AppendFloor&) = delete;
    AppendFloor& operator=(const AppendFloor&) = delete;
    bool ok() const { return fd_ >= 0; }
    bool append();

private:
    int fd_ = -1;
};

// One element of a style file as the floor parses it.
struct ParsedElement {
    std::uint8_t tag = 0, colour = 0, mono = 0;
    char description[40];
};

// The floor of reading a style file: one read of the whole file, then its data lines
// parsed (comments and empty lines skipped, three numbers and a 40-character description).
bool read_and_parse(const std::filesystem::path& file, std::vector<ParsedElement>& elements);

// The floor of a durable whole-file replace: a temporary beside the file written with one
// write and synced, renamed over the file, and the folder synced.
bool replace_file(const std::filesystem::path& file, std::string_view content);

}  // namespace bench
