#pragma once
// Directories the benchmarks work in: one root per run under the temporary directory
// (TMPDIR), removed at exit, with one folder per fixture. The drivers name files
// relative to the current directory, so a benchmark enters its fixture's folder.
#include <filesystem>
#include <string>

namespace bench {

// The folder `name` below this run's root (created on first use).
std::filesystem::path fixture_dir(const std::string& name);

// Enters a folder for the lifetime of the object.
class EnterDir {
public:
    explicit EnterDir(const std::filesystem::path& dir);
    ~EnterDir();
    EnterDir(const EnterDir&) = delete;
    EnterDir& operator=(const EnterDir&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace bench
