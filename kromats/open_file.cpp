// OPEN_FILE: opens a file for its caller or ends the program. A missing file is created,
// a damaged key file is rebuilt after a message, and a file that cannot be used ends the
// program with a message (exit codes 46, 47) or with a report in the stop box (exit 0).
// The exit codes are an external interface.
#include <string>

#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "runtime/errors.h"
#include "runtime/program.h"
#include "runtime/text.h"

namespace kromats {

namespace {

// The name as the driver gives it for this block at this moment.
std::string file_name(rt::DriverEntry driver, rt::FileControlBlock& fcb) {
    return driver(rt::fn::file_name, fcb, {}).text;
}

void open_normal(rt::DriverEntry driver, rt::FileControlBlock& fcb) {
    driver(rt::fn::open, fcb, {rt::open_mode::normal, {}, {}});
}

MessageLines& lines() { return data().MESSAGE_LINES; }

// Shows the pending error and ends the program with 47.
[[noreturn]] void halt_on_fatal_error(rt::DriverEntry driver, rt::FileControlBlock& fcb) {
    const std::string code = rt::number_text(rt::error_code());
    const std::string text = rt::error_text();
    lines().MESSAGE_LINE1 = "Error accessing: " + file_name(driver, fcb);
    lines().MESSAGE_LINE2 = "Code: " + code + " " + text;
    lines().MESSAGE_LINE3 = "Press OK to return to DOS";
    SHOW_MESSAGE();
    rt::halt(47);
}

// The catalog opened without its last change, which failed its check: what went and
// where its bytes are (the file the error names).
void tell_last_change_moved(rt::DriverEntry driver, rt::FileControlBlock& fcb) {
    const std::string kept_in = rt::error_file();
    lines().MESSAGE_LINE1 = file_name(driver, fcb) + " The last change could not be read";
    lines().MESSAGE_LINE2 = "and was dropped; its bytes are kept in";
    lines().MESSAGE_LINE3 = kept_in;
    SHOW_MESSAGE();
}

// The user cannot decline: the box has only Ok. Only the rebuild's own result counts;
// an exclusive open refused because others hold the file makes the rebuild fail.
void rebuild_keys(rt::DriverEntry driver, rt::FileControlBlock& fcb) {
    lines().MESSAGE_LINE1 = file_name(driver, fcb) + " Key file is invalid";
    lines().MESSAGE_LINE3 = "Press OK to rebuild keyfile";
    SHOW_MESSAGE();
    driver(rt::fn::open, fcb, {rt::open_mode::exclusive, {}, {}});
    driver(rt::fn::rebuild_keys, fcb, {});
    if (rt::error_code() == rt::err::last_change_moved) tell_last_change_moved(driver, fcb);
    else if (rt::error_code() != 0) {
        lines().MESSAGE_LINE1 = file_name(driver, fcb) + " The file cannot be repaired";
        lines().MESSAGE_LINE2 = "while other stations are using it";
        lines().MESSAGE_LINE3 = "Press OK to return to DOS";
        SHOW_MESSAGE();
        rt::halt(46);
    }
    driver(rt::fn::close, fcb, {});
    open_normal(driver, fcb);
}

}  // namespace

void OPEN_FILE(rt::DriverEntry driver, rt::FileControlBlock& fcb) {
    open_normal(driver, fcb);
    switch (rt::error_code()) {
    case rt::err::none:
    case rt::err::already_open: return;
    case rt::err::last_change_moved: tell_last_change_moved(driver, fcb); return;
    case rt::err::file_not_found:
        driver(rt::fn::create, fcb, {});
        // A create that failed is reported as such, not as the missing file of the open
        // after it; one that found the name taken (another process was quicker) goes on
        // to open what that process made.
        if (rt::error_code() != 0 && rt::error_code() != rt::err::file_exists) break;
        open_normal(driver, fcb);
        if (rt::error_code() == 0) return;
        break;
    case rt::err::fatal_file_error:
        halt_on_fatal_error(driver, fcb);  // never returns: nothing runs on into the next case
    case rt::err::key_file_invalid: rebuild_keys(driver, fcb); break;
    default: break;
    }
    // The file-name function leaves the error of the last open pending for the report.
    const std::string cause = file_name(driver, fcb) + " File could not be opened";
    if (REPORT_ERROR(cause)) rt::halt(0);
}

}  // namespace kromats
