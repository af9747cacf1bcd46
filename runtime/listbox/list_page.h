#pragma once
// The page the list box shows: the records of the visible lines, in key order, and the
// highlighted line. Every page is built from the records next to a known one, so moving
// through a large file costs about one page of reads whatever its size.
#include <cstddef>
#include <vector>

#include "key_reader.h"

namespace rt::listbox {

struct Page {
    std::vector<Record> records;
    std::size_t highlight = 0;  // index into records; 0 while empty
};

// The page that shows the anchor on the given line when the file allows it (fewer
// records before it move it up, fewer after it pull earlier records in).
Page page_around(KeyReader& reader, const Record& anchor, std::size_t line, std::size_t height);

// The page after a navigation key that left the page (an edge event): Up on its first
// line, Down on its last, PgUp, PgDn, Home, End and the wheel. Unchanged when the key
// has nowhere to go.
Page navigate(KeyReader& reader, const Page& page, int key, std::size_t height);

}  // namespace rt::listbox
