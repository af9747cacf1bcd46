// SELECT_STYLE: the editor of one style. It lists the elements of the style file that
// STYLE_FILE_NAME names, shows the highlighted one in its colour and mono attributes,
// lets the user pick new attributes with the colour picker and writes the file on Save.
#include <cstdint>

#include "kromat03/element_list.h"
#include "kromat03/element_list_screen.h"
#include "kromats/file_drivers.h"
#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/program.h"
#include "runtime/queues.h"
#include "runtime/screens.h"

namespace {

using namespace kromat03::element_list;

kromats::ElementLine& element() { return kromats::data().SELECT_STYLE$MEMQUEUE.MEM; }

// Lets the user pick a new value for one attribute of the highlighted element. On an
// empty list there is no element to change, so the picker is not offered at all.
void pick_attribute(std::uint8_t kromats::ElementLine::*attribute) {
    rt::QueueControlBlock& queue = kromats::data().SELECT_STYLE$TCB$MEMQUEUE;
    const int highlighted = rt::list_choice();
    if (highlighted < 1) return;
    rt::queue_get(queue, highlighted);
    if (rt::error_code() != 0) return;
    element().*attribute = std::uint8_t(CREATE_SCHEME(element().*attribute));
    rt::queue_put(queue);
    kromat03::paint_samples();
}

void leave(rt::ScreenHandle screen) {
    rt::queue_free(kromats::data().SELECT_STYLE$TCB$MEMQUEUE);
    rt::close_screen(screen);
    rt::free_screen(screen);
}

}  // namespace

extern "C" void SELECT_STYLE() {
    kromats::ProgramData& d = kromats::data();
    rt::QueueControlBlock& queue = d.SELECT_STYLE$TCB$MEMQUEUE;
    rt::Text<40> description_copy = rt::Text<40>::blank_text();

    rt::clear(rt::bytes_of(d.SELECT_STYLE$MEMQUEUE), d.SELECT_STYLE$TYPE$MEMQUEUE.view());
    // Screen state words 1 and 2 to 0, calls this procedure always made; nothing in this
    // program reads the words, so they are kept as they stand and new code needs none.
    rt::set_screen_state_word(1, 0);
    rt::set_screen_state_word(2, 0);

    const rt::ScreenHandle screen = rt::load_screen(kromat03::element_list_screen);
    rt::bind_fields(screen, {d.STYLE_FILE_NAME, queue, element().DESCRIPTION, description_copy});

    // The style file may still be open from an earlier call or from the record form,
    // possibly under another name; closing it first makes the open below reach the
    // file STYLE_FILE_NAME names now.
    kromats::style_driver(rt::fn::close, d.STY_FILE, {});
    kromats::OPEN_FILE(kromats::style_driver, d.STY_FILE);
    kromat03::read_style_file();

    rt::open_screen(screen);
    rt::display_fields(0, 0);
    rt::select_field(list_field);

    element().DESCRIPTION.blank();
    rt::queue_get(queue, 1);
    description_copy = element().DESCRIPTION.view();
    rt::display_fields(0, 0);
    kromat03::paint_samples();

    // The highlighted entry into the record buffer, shown in both samples.
    auto show_highlighted = [&] {
        rt::queue_get(queue, rt::list_choice());
        description_copy = element().DESCRIPTION.view();
        rt::display_fields(0, 0);
        kromat03::paint_samples();
    };

    for (;;) {
        rt::accept_event();
        switch (rt::event_field()) {
        case list_field: show_highlighted(); break;
        case color_button: pick_attribute(&kromats::ElementLine::COLOR); break;
        case mono_button: pick_attribute(&kromats::ElementLine::MONO); break;
        case cancel_button: leave(screen); return;
        case save_button:
            if (kromat03::save_style_file()) {
                leave(screen);
                return;
            }
            // Nothing of this visit is lost: the user may free space and save again, or
            // cancel. The Save went through every entry, so the samples are shown afresh.
            show_highlighted();
            break;
        default: break;
        }
        rt::alert_keys(0, 0);
    }
}
