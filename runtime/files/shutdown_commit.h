#pragma once
// Shared by both drivers: the shutdown hook that commits what open files still hold.
namespace rt::files {

// Registers the drivers' shutdown hook once (halt and normal exit run it).
void ensure_shutdown_hook();

// Each driver's part of the shutdown work.
void commit_catalogs();
void commit_text_files();

}  // namespace rt::files
