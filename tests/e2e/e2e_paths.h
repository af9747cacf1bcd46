#pragma once
// Where the end-to-end tests find the source tree, the built kromats and the example
// workspace that the build lays out beside it (<build>/examples/workspace).
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace e2e {

inline std::filesystem::path env_path(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set");
    return value;
}

inline std::filesystem::path source_dir() { return env_path("KROMATS_SOURCE_DIR"); }
inline std::filesystem::path binary() { return env_path("KROMATS_BINARY"); }

// <build>/bin/kromats -> <build>/examples/workspace
inline std::filesystem::path example_workspace() {
    return binary().parent_path().parent_path() / "examples" / "workspace";
}

// A fresh copy of the example workspace in dir, so that no test ever writes into the build's
// or the source tree's examples.
inline void copy_example_workspace(const std::filesystem::path& dir) {
    std::filesystem::path from = example_workspace();
    if (!std::filesystem::exists(from / "COLORS"))
        throw std::runtime_error("no example workspace at " + from.string() + " (build example_workspace)");
    for (const auto& entry : std::filesystem::directory_iterator(from))
        std::filesystem::copy_file(entry.path(), dir / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace e2e
