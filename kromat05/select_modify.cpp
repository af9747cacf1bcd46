// SELECT_MODIFY: the root procedure, the catalog list. It lists the styles of COLORS in
// key order through the list box and hands Insert, Change and Delete to the record form
// and Select to the style element list. The program ends when it returns.
#include <string>

#include "kromat05/catalog_list_screen.h"
#include "kromats/file_drivers.h"
#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "runtime/drivers.h"
#include "runtime/keys.h"
#include "runtime/listbox.h"
#include "runtime/program.h"
#include "runtime/queues.h"
#include "runtime/screens.h"
#include "runtime/text.h"

namespace {

using namespace kromat05::catalog_list;

kromats::ProgramData& d() { return kromats::data(); }

void clear_record() { rt::clear(rt::bytes_of(d().CLR), d().CLR$TYPE.view()); }

rt::Address style_key() { return kromats::address_of(&d().CLR$STYLE_KEY); }

// One list line: a blank, the name at its full 8 characters, two blanks, the description.
void format_line() {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a chain of operator+.
    std::string line = " ";
    line.append(d().CLR.STYLE_FILE.view()).append("  ").append(d().CLR.DESCRIPTION.view());
    d().SELECT_MODIFY$QUEUE = line;
}

void request_form(int request) {
    rt::set_key_code(request);
    ADD_STYLE();
}

// The catalog is empty: ask for a first style. False when none was added.
bool first_style() {
    request_form(rt::key::insert);
    const std::string position = kromats::catalog_driver(rt::fn::key_position, d().COLORS, {0, style_key(), {}}).text;
    if (rt::compare_texts(position, "") == 0) return false;
    rt::enable_fields(change_button, change_button);
    rt::enable_fields(delete_button, delete_button);
    return true;
}

// Acts on an event of the list box; false when the user leaves with Cancel.
bool handle_event() {
    switch (rt::event_field()) {
    case list_field:
        switch (rt::key_code()) {
        case rt::key::insert:
            clear_record();
            request_form(rt::key::insert);
            break;
        case rt::key::del: request_form(rt::key::del); break;
        case rt::key::accept:
        case rt::key::double_click:
            // Enter and a double click on a line act as the Select button.
            rt::select_field(select_button);
            rt::press_key(rt::key::accept);
            break;
        default: break;
        }
        return true;
    case insert_button:
        clear_record();
        request_form(rt::key::insert);
        rt::select_field(list_field);
        return true;
    case change_button:
        request_form(rt::key::accept);
        rt::select_field(list_field);
        return true;
    case delete_button:
        request_form(rt::key::del);
        rt::select_field(list_field);
        return true;
    case select_button:
        d().STYLE_FILE_NAME = d().CLR.STYLE_FILE.clipped() + ".sty";
        SELECT_STYLE();
        return true;
    case cancel_button: clear_record(); return false;
    default: return true;
    }
}

}  // namespace

extern "C" void SELECT_MODIFY() {
    rt::QueueControlBlock& queue = d().SELECT_MODIFY$TCB$QUEUE;
    rt::clear(rt::bytes_of(d().SELECT_MODIFY$QUEUE), d().SELECT_MODIFY$TYPE$QUEUE.view());
    // Screen state word 2 to 0, a call this procedure always made; nothing in this
    // program reads the word, so it is kept as it stands and new code needs none.
    rt::set_screen_state_word(2, 0);

    const rt::ScreenHandle screen = rt::load_screen(kromat05::catalog_list_screen);
    rt::bind_fields(screen, {queue});

    kromats::OPEN_FILE(kromats::catalog_driver, d().COLORS);

    rt::open_screen(screen);
    rt::display_fields(0, 0);
    // Starts the list box afresh. Its seven options have no effect and nothing in this
    // program depends on them: they are the values the program always passed.
    rt::list_start(1, 0, 1, 0, 1, 0, 1);

    for (bool running = true; running;) {
        switch (rt::list_step(kromats::catalog_driver, d().COLORS, queue, style_key(), d().COLORS,
                              kromats::catalog_driver)) {
        case rt::list_result::line_wanted: format_line(); break;
        case rt::list_result::empty:
            clear_record();
            rt::display_fields(0, 0);
            rt::disable_fields(change_button, change_button);
            rt::disable_fields(delete_button, delete_button);
            if (kromats::catalog_driver(rt::fn::record_count, d().COLORS, {}).value != 0) {
                rt::select_field(insert_button);
            } else {
                running = first_style();
            }
            break;
        case rt::list_result::event: running = handle_event(); break;
        default: break;
        }
    }

    rt::list_end();
    rt::queue_free(queue);
    rt::close_screen(screen);
    rt::free_screen(screen);
}
