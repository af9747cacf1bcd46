// SHOW_MESSAGE: the program's own message box. Callers write MESSAGE_LINE1..3 and call
// it; the lines are shown centred until the user presses Ok, and are blank afterwards.
#include "kromats/live_block.h"
#include "kromats/message_box_screen.h"
#include "kromats/procedures.h"
#include "runtime/kept_message.h"
#include "runtime/program.h"
#include "runtime/screens.h"
#include "runtime/text.h"

namespace kromats {

void SHOW_MESSAGE() {
    ProgramData& d = data();
    MessageLines& lines = d.MESSAGE_LINES;
    rt::Text<256> saved_context = rt::Text<256>::blank_text();
    // Screen state word 1 to 0, a call this procedure always made; nothing in this
    // program reads the word, so it is kept as it stands and new code needs none.
    rt::set_screen_state_word(1, 0);

    const rt::ScreenHandle screen = rt::load_screen(message_box_screen);
    rt::bind_fields(screen, {lines.MESSAGE_LINE1, lines.MESSAGE_LINE2, lines.MESSAGE_LINE3});

    // The box runs with an empty context text and hands the caller's back unchanged, as it
    // always did; nothing in this program reads the context text, so new code needs none.
    saved_context = rt::get_context_text();
    rt::set_context_text("");

    for (rt::FixedText<45>* line : {&lines.MESSAGE_LINE1, &lines.MESSAGE_LINE2, &lines.MESSAGE_LINE3})
        *line = rt::centre(line->view(), 45);
    // The lines are blanked below; the runtime keeps them in case this message ends the program.
    const std::string_view shown[] = {lines.MESSAGE_LINE1.view(), lines.MESSAGE_LINE2.view(),
                                      lines.MESSAGE_LINE3.view()};
    rt::keep_message(shown);

    rt::open_screen(screen);
    rt::display_fields(0, 0);
    rt::accept_event();

    rt::clear(rt::bytes_of(lines), d.MESSAGE_LINES$TYPE.view());
    rt::restore_context_text(saved_context.view());
    rt::close_screen(screen);
    rt::free_screen(screen);
}

}  // namespace kromats
