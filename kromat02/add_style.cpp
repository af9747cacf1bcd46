// ADD_STYLE: the record form in which one catalog record is added, changed or deleted.
// The request comes from the runtime's key code at entry (271 add, 257 or 4002 change,
// 272 delete). Besides the record, the form looks after the style's text file: a new
// style gets a copy of the template "default.sty", a deleted style loses its file, and
// the style DEFAULT cannot be deleted. A change of a style's name moves its file along;
// the style DEFAULT keeps its name, since its file is the template.
#include <string>

#include "kromat02/default_warning_screen.h"
#include "kromat02/record_form_screen.h"
#include "kromat02/style_rename.h"
#include "kromats/file_drivers.h"
#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "request.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/keys.h"
#include "runtime/program.h"
#include "runtime/screens.h"
#include "runtime/text.h"
#include "style_files.h"

namespace {

using kromat02::Request;

using namespace kromat02::record_form;

kromats::ProgramData& d() { return kromats::data(); }

bool is_default_style(std::string_view name) { return rt::compare_texts(rt::upper_case(name), "DEFAULT") == 0; }

// Names are matched without regard to case: a change of letter case only is no new name.
bool renames_style(std::string_view entry_name) {
    return rt::compare_texts(rt::upper_case(d().CLR.STYLE_FILE.view()), rt::upper_case(entry_name)) != 0;
}

// The warning is the only thing a delete of DEFAULT shows: OK, Enter or Esc closes it.
void warn_default(rt::ScreenHandle warning) {
    rt::open_screen(warning);
    do { rt::accept_event(); } while (rt::key_code() != rt::key::accept && rt::key_code() != rt::key::cancel);
}

void carry_out(Request request) {
    const std::uint8_t function = request == Request::add      ? rt::fn::add_record
                                  : request == Request::change ? rt::fn::update_record
                                                               : rt::fn::delete_record;
    kromats::catalog_driver(function, d().COLORS, {});
}

bool duplicates_a_style() {
    const rt::DriverExtra key{0, kromats::address_of(&d().CLR$STYLE_KEY), {}};
    return kromats::catalog_driver(rt::fn::duplicate_check, d().COLORS, key).value != 0;
}

void report_duplicate_key() {
    if (!duplicates_a_style()) return;
    kromats::MessageLines& lines = d().MESSAGE_LINES;
    lines.MESSAGE_LINE1 = "This record creates a duplicate key entry";
    lines.MESSAGE_LINE2 = "The unique key field(s) are listed below:";
    // The key's field list: "[ ", each component's name, then " ]".
    lines.MESSAGE_LINE3 = "[ ";
    lines.MESSAGE_LINE3 = lines.MESSAGE_LINE3.clipped() + " CLR:STYLE_FILE ";
    lines.MESSAGE_LINE3 = lines.MESSAGE_LINE3.clipped() + " ]";
    kromats::SHOW_MESSAGE();
}

void report_update_error(Request request) {
    const std::string code = rt::number_text(rt::error_code());
    const std::string text = rt::error_text();
    kromats::MessageLines& lines = d().MESSAGE_LINES;
    lines.MESSAGE_LINE1 = kromat02::error_heading(request);
    lines.MESSAGE_LINE2 = "The file: colors could not be updated";
    lines.MESSAGE_LINE3 = "Code:" + code + ": " + text;
    kromats::SHOW_MESSAGE();
}

// A new name takes the style's file with it, unless it is refused before anything
// moves: the style DEFAULT keeps its name, since "default.sty" is the template and never
// moves (the DEFAULT warning says so), and another style's name is a duplicate key.
bool rename_refused(std::string_view entry_name, rt::ScreenHandle warning) {
    if (is_default_style(entry_name)) {
        warn_default(warning);
        rt::close_screen(warning);
        return true;
    }
    if (duplicates_a_style()) {
        report_duplicate_key();
        return true;
    }
    return false;
}

// A blank name is no style: it gets no record. The focus goes back to the name.
bool name_missing(Request request) {
    return (request == Request::add || request == Request::change) && !d().CLR.STYLE_FILE.is_set();
}

// What the form does after one step: waits for the next event, or closes.
enum class Next { stay, leave };

// The form as ADD_STYLE opened it.
struct Form {
    rt::ScreenHandle screen = 0;
    rt::ScreenHandle warning = 0;
    Request request = Request::none;
    std::string entry_name;  // the style a change starts from
};

void close_form(const Form& form) {
    rt::close_screen(form.warning);
    rt::free_screen(form.warning);
    rt::close_screen(form.screen);
    rt::free_screen(form.screen);
}

Next back_to_name() {
    rt::select_field(style_file_field);
    rt::display_fields(0, 0);
    return Next::stay;
}

// OK completes the form through the focus: the name field takes it first, then no field
// does, and the next step finds the focus at 0.
void ask_for_completion() {
    rt::select_field(style_file_field);
    rt::select_field(0);
}

bool completion_asked() { return rt::focused_field() == 0; }

// The catalog's answer to the request: done (a deleted style loses its file), a
// duplicate name (the focus goes back to it), or an error after which only Cancel is left.
Next take_answer(Request request) {
    const std::uint16_t code = rt::error_code();
    if (code == 0) {
        if (request == Request::remove) kromat02::remove_style_file();
        return Next::leave;
    }
    if (code == rt::err::duplicate_key) {
        report_duplicate_key();
        return back_to_name();
    }
    report_update_error(request);
    rt::disable_fields(1, rt::last_field());
    rt::enable_fields(cancel_button, cancel_button);
    rt::select_field(cancel_button);
    rt::display_fields(0, 0);
    return Next::stay;
}

// A change that gives the style a new name, with its three outcomes: done; the file could
// not move, which the stop box shows before the focus goes back to the name; the record
// was refused, answered like any failed change.
Next complete_rename(const Form& form) {
    if (rename_refused(form.entry_name, form.warning)) return back_to_name();
    switch (kromat02::change_with_rename(form.entry_name)) {
    case kromat02::RenameResult::done: return Next::leave;
    case kromat02::RenameResult::file_refused: rt::stop_box(rt::error_text()); return back_to_name();
    case kromat02::RenameResult::record_refused: break;
    }
    return take_answer(form.request);
}

// The form is complete: its request goes to the catalog. A form opened without a
// request has nothing to carry out.
Next complete(const Form& form) {
    if (form.request == Request::none) return Next::leave;
    if (name_missing(form.request)) return back_to_name();
    if (form.request == Request::change && renames_style(form.entry_name)) return complete_rename(form);
    carry_out(form.request);
    return take_answer(form.request);
}

// Leaving the name field of an add makes the new style's file, a copy of the template,
// under the name the field holds; a copy that fails closes the form.
Next make_style_file() {
    if (d().CLR.STYLE_FILE.is_set() && !kromat02::copy_template()) return Next::leave;
    return Next::stay;
}

Next take_event(Request request) {
    rt::accept_event();
    const int field = rt::event_field();
    if (rt::key_code() == rt::key::cancel && field != cancel_button) {
        // Esc anywhere acts as the Cancel button: the next event is its press.
        rt::select_field(cancel_button);
        rt::press_key(rt::key::accept);
    } else if (field == style_file_field && request == Request::add) {
        return make_style_file();
    } else if (field == ok_button) {
        ask_for_completion();
    } else if (field == cancel_button) {
        kromats::catalog_driver(rt::fn::forget_current, d().COLORS, {0, {}, {}});
        return Next::leave;
    }
    return Next::stay;
}

// One pass of the form: it is completed when OK asked for that, otherwise it takes the
// next event.
Next step(const Form& form) { return completion_asked() ? complete(form) : take_event(form.request); }

// Shows the form for its request: empty for an add, read-only but for OK and Cancel for
// a delete.
void show_form(const Form& form) {
    if (form.request == Request::add) rt::clear(rt::bytes_of(d().CLR), d().CLR$TYPE.view());
    rt::open_screen(form.screen);
    if (form.request == Request::remove) {
        rt::disable_fields(1, rt::last_field());
        rt::enable_fields(ok_button, cancel_button);
    }
    rt::display_fields(0, 0);
}

}  // namespace

extern "C" void ADD_STYLE() {
    const int entry_key = rt::key_code();
    Form form;
    form.entry_name = d().CLR.STYLE_FILE.clipped();
    rt::Text<30> request_line = rt::Text<30>::blank_text();
    // Screen state word 1 to 0, a call this procedure always made; nothing in this
    // program reads the word, so it is kept as it stands and new code needs none.
    rt::set_screen_state_word(1, 0);

    form.screen = rt::load_screen(kromat02::record_form_screen);
    rt::bind_fields(form.screen, {d().CLR.STYLE_FILE, d().CLR.DESCRIPTION, request_line});
    form.warning = rt::load_screen(kromat02::default_warning_screen);

    if (entry_key == rt::key::del && is_default_style(form.entry_name)) {
        warn_default(form.warning);
        return close_form(form);
    }

    kromats::OPEN_FILE(kromats::catalog_driver, d().COLORS);
    form.request = kromat02::request_for(entry_key);
    request_line = rt::centre(kromat02::request_text(form.request), 30);
    show_form(form);

    while (step(form) == Next::stay) {}
    close_form(form);
}
