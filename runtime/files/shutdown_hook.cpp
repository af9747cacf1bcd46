#include "runtime/program.h"
#include "shutdown_commit.h"

namespace rt::files {

namespace {
void commit_all() {
    // At the end of the program no one is left to tell of a rewrite that failed now; the
    // program's Save closes its file and learns of its own commit there.
    (void)commit_text_files();
    close_text_files();
    commit_catalogs();
}
}  // namespace

void ensure_shutdown_hook() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    add_shutdown_hook(&commit_all);
}

}  // namespace rt::files
