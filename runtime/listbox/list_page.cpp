/*
 * Builds the page of records a list box shows and moves it. Each scroll takes the record at one
 * edge of the page, asks the KeyReader for its neighbours, joins them to a copy and trims the
 * opposite end to the height. Navigation maps a key to such a scroll, or to a fresh read for Home
 * and End, and then places the highlight. An empty page has no edge record to read from, so it
 * comes back unchanged.
 */
#include "list_page.h"

#include <algorithm>

#include "runtime/keys.h"

namespace rt::listbox {

namespace {

// Up to n records later than the page, and whether the page then moves by them.
Page scroll_down(KeyReader& reader, const Page& page, std::size_t n, std::size_t height) {
    Page out = page;
    if (page.records.empty()) return out;
    std::vector<Record> more = reader.after(page.records.back(), n);
    for (Record& r : more) out.records.push_back(std::move(r));
    // The surplus leaves at the top: a full page of 5 with 2 later records makes 7, and the first
    // 2 are erased.
    if (out.records.size() > height) out.records.erase(out.records.begin(), out.records.end() - std::ptrdiff_t(height));
    return out;
}

Page scroll_up(KeyReader& reader, const Page& page, std::size_t n, std::size_t height) {
    Page out = page;
    if (page.records.empty()) return out;
    std::vector<Record> more = reader.before(page.records.front(), n);
    // The reader gives the nearest earlier record first, while the page is in key order.
    std::reverse(more.begin(), more.end());
    out.records.insert(out.records.begin(), more.begin(), more.end());
    if (out.records.size() > height) out.records.resize(height);
    return out;
}

// The empty case is kept apart because size() - 1 would wrap around.
std::size_t last_line(const Page& p) { return p.records.empty() ? 0 : p.records.size() - 1; }

}  // namespace

Page page_around(KeyReader& reader, const Record& anchor, std::size_t line, std::size_t height) {
    if (height == 0) return {};
    // Keeps the anchor on the page, and height - 1 - before.size() below from wrapping.
    line = std::min(line, height - 1);
    std::vector<Record> before = reader.before(anchor, line);
    std::vector<Record> after = reader.after(anchor, height - 1 - before.size());
    if (before.size() == line && before.size() + 1 + after.size() < height) {
        std::vector<Record> more =
            reader.before(before.empty() ? anchor : before.back(), height - 1 - before.size() - after.size());
        for (Record& r : more) before.push_back(std::move(r));
    }
    Page p;
    p.records.assign(before.rbegin(), before.rend());
    p.highlight = p.records.size();
    p.records.push_back(anchor);
    for (Record& r : after) p.records.push_back(std::move(r));
    return p;
}

Page navigate(KeyReader& reader, const Page& page, int key, std::size_t height) {
    if (page.records.empty()) return page;
    Page p = page;
    switch (key) {
    case rt::key::down: {
        p = scroll_down(reader, page, 1, height);
        p.highlight = last_line(p);
        break;
    }
    case rt::key::up: {
        p = scroll_up(reader, page, 1, height);
        p.highlight = 0;
        break;
    }
    case rt::key::page_down: {
        // The highlight keeps its line while the page moves; at the end it goes to the last line.
        p = scroll_down(reader, page, height, height);
        // A short page can gain records at its end and keep its first one; that counts as not
        // moved, so the highlight goes to the last line.
        const bool moved = p.records.front() != page.records.front();
        p.highlight = moved ? std::min(page.highlight, last_line(p)) : last_line(p);
        break;
    }
    case rt::key::page_up: {
        p = scroll_up(reader, page, height, height);
        const bool moved = p.records.front() != page.records.front();
        p.highlight = moved ? std::min(page.highlight, last_line(p)) : 0;
        break;
    }
    case rt::key::home:
        p.records = reader.first_records(height);
        p.highlight = 0;
        break;
    case rt::key::end:
        p.records = reader.last_records(height);
        p.highlight = last_line(p);
        break;
    case rt::key::wheel_down:
    case rt::key::wheel_up: {
        // The wheel moves the highlight a line, as on every other list; past the page's
        // edge the page follows.
        const bool down = key == rt::key::wheel_down;
        // Adding 1 on the left avoids size() - 1. The call below goes one level deep, since Up and
        // Down scroll directly.
        if (down && page.highlight + 1 < page.records.size()) ++p.highlight;
        else if (!down && page.highlight > 0) --p.highlight;
        else p = navigate(reader, page, down ? rt::key::down : rt::key::up, height);
        break;
    }
    default: break;
    }
    p.highlight = std::min(p.highlight, last_line(p));
    return p;
}

}  // namespace rt::listbox
