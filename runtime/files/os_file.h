#pragma once
// Thin wrappers over the file system calls the drivers need: whole reads and writes that
// retry short transfers, durable renames, and the mapping of errno to the runtime's codes.
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

namespace rt::files {

// Owns one file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset();

private:
    int fd_ = -1;
};

// The runtime error code for an errno value.
[[nodiscard]] std::uint16_t code_for_errno(int error);

// Opens an existing file by name (flags: O_RDONLY or O_RDWR, with O_CLOEXEC added) without
// blocking, whatever the name holds: a FIFO, a device, a directory or a socket, or a
// symbolic link that leads nowhere, is refused with err::not_regular_file.
[[nodiscard]] std::uint16_t open_regular(const std::string& name, int flags, Fd& fd);

// Each returns 0 or the runtime error code of the failure (errno is consumed here).
[[nodiscard]] std::uint16_t read_at(int fd, std::span<std::uint8_t> out, off_t offset, std::size_t& got);
[[nodiscard]] std::uint16_t write_at(int fd, std::span<const std::uint8_t> data, off_t offset);
[[nodiscard]] std::uint16_t sync_data(int fd);
// The directory (the current one unless named), after a create, rename or unlink in it.
[[nodiscard]] std::uint16_t sync_directory(const std::string& directory = ".");
[[nodiscard]] std::uint16_t file_size(int fd, off_t& size);
// The whole file, refused with err::file_too_large (and nothing read) beyond max_size bytes.
[[nodiscard]] std::uint16_t read_whole(int fd, std::string& out, off_t max_size);
// The directory part of a path ("." when it has none).
std::string directory_of(const std::string& path);

// Makes a fresh, empty hidden temporary file beside `final_name` (in its directory when it
// names one), with the mode a plain create would give it; `temp_name` names it and `fd`
// holds it open for reading and writing.
[[nodiscard]] std::uint16_t create_temporary(const std::string& final_name, std::string& temp_name, Fd& fd);
// Writes `content` to a fresh hidden temporary file beside `final_name`, synced.
// On success `temp_name` names it and `fd` holds it open for reading and writing.
[[nodiscard]] std::uint16_t write_temporary(const std::string& final_name, std::span<const std::uint8_t> content,
                                            std::string& temp_name, Fd& fd);
// Gives the synced temporary file its final name, replacing any file there, and syncs the directory.
[[nodiscard]] std::uint16_t commit_replace(const std::string& temp_name, const std::string& final_name);
// Gives the synced temporary file its final name only if that name is free (0x50 otherwise).
[[nodiscard]] std::uint16_t commit_new(const std::string& temp_name, const std::string& final_name);
// `content` as the new file `final_name`, through a synced temporary linked into place:
// never over a file there, and one that took the name meanwhile counts as done.
[[nodiscard]] std::uint16_t write_new_file(const std::string& final_name, std::span<const std::uint8_t> content);
// Renames a file only if the new name is free (err::file_exists otherwise), in one step,
// and syncs the directory; a rename that cannot be made durable is undone.
[[nodiscard]] std::uint16_t rename_new(const std::string& from, const std::string& to);

}  // namespace rt::files
