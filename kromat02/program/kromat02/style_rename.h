#pragma once
// A change of a style's name takes the style's file with it. The file moves first, and
// never over an existing file; then the catalog record is updated, and when that fails
// the file moves back. A crash between the two steps leaves the record under its old
// name and the file under the new one: the record then names a file that is gone.
#include <string_view>

namespace kromat02 {

enum class RenameResult {
    done,            // file and record carry the new name
    file_refused,    // the file could not move (it is in use, or the new name exists): nothing changed
    record_refused,  // the update failed and the file is back under its old name
};

// Updates the catalog's current record, the style `old_name`, with the record in CLR,
// whose name differs from `old_name` in more than letter case, and moves the style's
// file from "<old_name>.sty" to "<new name>.sty". A style without a file has nothing
// to move: only its record changes. The refusing operation's error is pending after
// file_refused and record_refused; a file that cannot move back has been reported in
// the stop box first. The style text file is left open under "default.sty".
[[nodiscard]] RenameResult change_with_rename(std::string_view old_name);

}  // namespace kromat02
