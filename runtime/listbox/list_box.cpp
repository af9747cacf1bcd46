// zorbrows: the scrolling list of an indexed file along one key, in the list field
// (field 1) of the topmost screen.
//
// The list's queue holds only the visible page (entry 1 = the top line). The list box
// reads the records of a page next to a record it knows, through the driver entry it is
// given, and hands each one to the program in the record buffer (result 1) to have its
// line formatted into the queue's line record, which it then appends to the queue. The
// screen engine reports the moves that would leave the page as edge events (see
// runtime/display_internal.h); the list box answers them with the next page. Moves
// inside the page and focus moves away from the list stay inside list_step.
//
// Keeping in step with the file: whenever an event has gone to the program (result 2),
// the program may have added, changed or deleted a record. Before handing out the event
// the list box reads the highlighted record afresh, which makes it the driver's current
// record. When the program calls again, the page is rebuilt around the driver's current
// record if there is one (a record just added or changed stays current; so does the
// highlighted one if nothing happened); when there is none (the record was deleted, or
// an abandoned edit made the driver forget it), around the highlighted record if it is
// still there, else its neighbour after it, else the last record. The anchor keeps the
// line it had. A page whose records have not changed is not handed out again.
//
// The seven list-start options are accepted and have no effect.
#include <optional>

#include "key_reader.h"
#include "list_page.h"
#include "runtime/display_internal.h"
#include "runtime/errors.h"
#include "runtime/keys.h"
#include "runtime/listbox.h"
#include "runtime/queues.h"
#include "runtime/screens.h"

namespace rt {

namespace {

using listbox::KeyReader;
using listbox::Page;
using listbox::Record;

constexpr int list_field = 1;
constexpr std::size_t default_height = 15;

struct ListBox {
    bool started = false;           // a first page has been read
    bool in_step = false;           // false: the page must be brought in step with the file
    bool reported_empty = false;    // result 3 has been given for the present emptiness
    Page page;                      // what the list should show
    std::vector<Record> shown;      // the records whose lines are in the queue
    bool presenting = false;        // handing the page's records out one by one
    std::size_t next_line = 0;      // the next record to hand out
    bool line_outstanding = false;  // the program is formatting the line of next_line
    Record left_on;                 // the highlighted record when the last event went out; empty for none
};

ListBox& box() {
    static ListBox instance;
    return instance;
}

std::size_t page_height() {
    const int h = display::list_height(list_field);
    return h > 0 ? std::size_t(h) : default_height;
}

Page bring_in_step(ListBox& b, KeyReader& reader, std::size_t height) {
    if (!b.started) {
        b.started = true;
        return Page{reader.first_records(height), 0};
    }
    std::optional<Record> anchor = reader.current();
    if (!anchor && !b.left_on.empty()) {
        anchor = reader.at_or_after(b.left_on);
        if (!anchor) anchor = reader.last();
    }
    if (!anchor) anchor = reader.first();
    if (!anchor) return {};
    return listbox::page_around(reader, *anchor, b.page.highlight, height);
}

void show_highlight(const ListBox& b) {
    if (!b.page.records.empty()) display::set_list_highlight(list_field, int(b.page.highlight) + 1);
    display_fields(list_field, list_field);
}

void start_presenting(ListBox& b, QueueControlBlock& queue) {
    queue_free(queue);
    b.shown.clear();
    b.presenting = true;
    b.next_line = 0;
}

bool is_move_inside_page(int code) {
    switch (code) {
    case key::up:
    case key::down:
    case key::page_up:
    case key::page_down:
    case key::home:
    case key::end:
    case key::wheel_up:
    case key::wheel_down:
    case key::click: return true;
    default: return false;
    }
}

// Events the program has nothing to do with: a focus move off a button (reported as
// field 0) or away from the list, and moves of the highlight inside the page.
bool stays_inside(int field, int code) {
    if (field == 0) return true;
    if (field != list_field) return false;
    if (focused_field() != list_field) return true;
    return is_move_inside_page(code);
}

}  // namespace

void list_start(int, int, int, int, int, int, int) { box() = ListBox{}; }

void list_end() { box() = ListBox{}; }

int list_step(DriverEntry driver, FileControlBlock& fcb, QueueControlBlock& queue, Address key, FileControlBlock&,
              DriverEntry) {
    ListBox& b = box();
    KeyReader reader(driver, fcb, key);
    const std::size_t height = page_height();

    if (b.line_outstanding) {
        queue_add(queue);
        b.shown.push_back(b.page.records[b.next_line]);
        b.line_outstanding = false;
        ++b.next_line;
    }
    for (;;) {
        if (b.presenting) {
            if (b.next_line < b.page.records.size()) {
                reader.put(b.page.records[b.next_line]);
                b.line_outstanding = true;
                return list_result::line_wanted;
            }
            b.presenting = false;
            show_highlight(b);
        }
        if (!b.in_step) {
            b.in_step = true;
            b.page = bring_in_step(b, reader, height);
            if (b.page.records != b.shown) {
                start_presenting(b, queue);
                continue;
            }
            show_highlight(b);
        }
        if (b.page.records.empty()) {
            if (!b.reported_empty) {
                b.reported_empty = true;
                b.in_step = false;
                b.left_on.clear();
                return list_result::empty;
            }
        } else {
            b.reported_empty = false;
        }

        display::set_list_edge_events(list_field, true);
        accept_event();
        const int field = event_field();
        const int code = key_code();
        if (field == list_field && display::list_edge_event()) {
            Page next = listbox::navigate(reader, b.page, code, height);
            const bool changed = next.records != b.page.records;
            b.page = std::move(next);
            if (changed) start_presenting(b, queue);
            else show_highlight(b);
            continue;
        }
        if (!b.page.records.empty()) {
            const int line = display::list_highlight(list_field);
            if (line >= 1) b.page.highlight = std::size_t(line - 1);
        }
        if (stays_inside(field, code)) continue;

        // The event goes to the program with the highlighted record, read afresh.
        b.left_on.clear();
        if (!b.page.records.empty()) {
            b.left_on = b.page.records[b.page.highlight];
            if (!reader.at_or_after(b.left_on)) reader.put(b.left_on);
        }
        b.in_step = false;
        return list_result::event;
    }
}

}  // namespace rt
