#pragma once
// Hidden temporary files (".NAME.XXXXXX") that rewrites of a file (a style file, the
// catalog's key file, a catalog being created) left behind when their process was killed
// before committing.
#include <string>

namespace rt::files::text {

// Removes the leftovers of `name` in the current directory. A temporary is a live
// rewrite's while its process holds share locks on it, and is kept then; so is one
// modified within the last few seconds, as a rewrite creates its temporary a moment
// before it locks it.
void remove_abandoned_rewrites(const std::string& name);

}  // namespace rt::files::text
