#include "kromat02/style_rename.h"

#include <string>

#include "kromats/file_drivers.h"
#include "kromats/live_block.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/screens.h"

namespace kromat02 {

namespace {

kromats::ProgramData& d() { return kromats::data(); }

// Moves the style file `from` to `to` through the style text file's block; the code.
std::uint16_t move_file(const std::string& from, const std::string& to) {
    d().STYLE_FILE_NAME = from;
    kromats::style_driver(rt::fn::rename_file, d().STY_FILE, {0, {}, to});
    return rt::error_code();
}

// Reopens the template, leaving the error that decided the result pending.
RenameResult finish(RenameResult result) {
    const std::uint16_t code = rt::error_code();
    const std::string file = rt::error_file(), text = rt::error_text();
    d().STYLE_FILE_NAME = "default.sty";
    kromats::style_driver(rt::fn::open, d().STY_FILE, {rt::open_mode::normal, {}, {}});
    if (result == RenameResult::done) rt::clear_error();
    else rt::set_error(code, file, text);
    return result;
}

}  // namespace

RenameResult change_with_rename(std::string_view old_name) {
    const std::string old_file = std::string(old_name) + ".sty";
    const std::string new_file = d().CLR.STYLE_FILE.clipped() + ".sty";

    const std::uint16_t moved = move_file(old_file, new_file);
    if (moved != rt::err::none && moved != rt::err::file_not_found) return finish(RenameResult::file_refused);

    kromats::catalog_driver(rt::fn::update_record, d().COLORS, {});
    if (rt::error_code() == rt::err::none) return finish(RenameResult::done);
    if (moved == rt::err::none) {
        const std::uint16_t code = rt::error_code();
        const std::string file = rt::error_file(), text = rt::error_text();
        // The record keeps the old name, so its file must too; if it cannot, say where it is.
        if (move_file(new_file, old_file) != rt::err::none)
            rt::stop_box(rt::error_text() + "\n\rThe style's elements stay in " + new_file + "\n\r");
        rt::set_error(code, file, text);
    }
    return finish(RenameResult::record_refused);
}

}  // namespace kromat02
