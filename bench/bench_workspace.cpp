/*
 * Keeps one scratch root per run, made by mkdtemp on first use, and switches the current directory
 * for a scope.
 */
#include "bench_workspace.h"

#include <stdlib.h>

#include <stdexcept>

namespace bench {

namespace {
struct Root {
    std::filesystem::path path;
    Root() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kromats-bench.XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real folder name only after the
        // call.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Root() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& root() {
    static Root r;
    return r.path;
}
}  // namespace

std::filesystem::path fixture_dir(const std::string& name) {
    std::filesystem::path dir = root() / name;
    std::filesystem::create_directories(dir);
    return dir;
}

EnterDir::EnterDir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

EnterDir::~EnterDir() {
    // The error_code overload keeps a failed return from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

}  // namespace bench
