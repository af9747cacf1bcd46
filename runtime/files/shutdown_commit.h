#pragma once
#include <cstdint>

// Shared by both drivers: the shutdown hook that commits what open files still hold.
namespace rt::files {

// Registers the drivers' shutdown hook once (halt and normal exit run it).
void ensure_shutdown_hook();

// Each driver's part of the shutdown work. commit_text_files also runs before a text
// file is opened, removed, copied or renamed: it commits every rewrite still pending
// and reports the first that failed (the file keeps its old content), which is then
// that call's error.
void commit_catalogs();
[[nodiscard]] std::uint16_t commit_text_files();
// Closes every text file still open (their rewrites committed first): at the end of the
// program nothing of them is left for the destruction of statics, whose order between
// translation units nothing fixes.
void close_text_files();

}  // namespace rt::files
