#pragma once
// The pieces of SELECT_STYLE: filling the element queue from the style file, writing
// it back, and painting the two sample bands of the highlighted element.

namespace kromat03 {

// Reads every data line of the open style file into the element queue, in file order.
void read_style_file();

// Rewrites the style file with one normalised line per queue entry and closes it, so
// that the new content is on disk before the element list goes away. A Save that did
// not reach the disk has been reported in the stop box and leaves the old file open
// again; the result is false then.
[[nodiscard]] bool save_style_file();

// Paints the colour band (window row 19) in MEM:COLOR and the mono band (window row 20)
// in MEM:MONO of the element in the queue's line record, from window column 13.
void paint_samples();

}  // namespace kromat03
