/*
 * Gives a test its own current directory, so that relative paths land there, with helpers that
 * resolve names against it. The current directory belongs to the whole process, so overlapping
 * instances must be destroyed in reverse order of creation.
 */
#pragma once
// A fresh temporary directory that a test works in: created and entered on
// construction, left and removed on destruction.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace test_support {

class Workspace {
public:
    Workspace() : previous_(std::filesystem::current_path()) {
        // mkdtemp replaces the six X's in this buffer, so the real name exists only after the
        // call.
        std::string pattern = (std::filesystem::temp_directory_path() / "kromats-test.XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~Workspace() {
        // The error codes keep a failure from throwing out of the destructor. The directory is
        // left before it is removed.
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same directory a second time.
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& name, const std::string& content) const {
        std::ofstream(path_ / name, std::ios::binary) << content;
    }
    // A file that cannot be opened reads as an empty string; exists() tells the two apart.
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

    // Copies a file of the shipped example workspace (examples/ in the source tree).
    void copy_example(const std::string& name) const {
        const char* source = std::getenv("KROMATS_SOURCE_DIR");
        std::filesystem::path from = std::filesystem::path(source ? source : ".") / "examples" / name;
        std::filesystem::copy_file(from, path_ / name, std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace test_support
