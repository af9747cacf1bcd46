#pragma once
// The style text files the record form looks after: the template copy for a new style
// and the removal of a deleted style's file. Both leave the style text file open under
// the name "default.sty", never under the style's own name.

namespace kromat02 {

// Copies "default.sty" to the file of the name in CLR:STYLE_FILE, after copying the
// installed template to "default.sty" when the directory has none. On failure the
// runtime's error, with the file it concerned, has been shown in the stop box and the
// result is false.
bool copy_template();

// Removes the file of the style in CLR:STYLE_FILE; a failure is shown in the stop box.
void remove_style_file();

}  // namespace kromat02
