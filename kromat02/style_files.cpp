#include "style_files.h"

#include <string>

#include "kromats/build_info.h"
#include "kromats/file_drivers.h"
#include "kromats/live_block.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/installed_files.h"
#include "runtime/screens.h"
#include "runtime/text.h"

namespace kromat02 {

namespace {

kromats::ProgramData& d() { return kromats::data(); }

std::string style_file_of_record() { return d().CLR.STYLE_FILE.clipped() + ".sty"; }

void reopen_template() {
    d().STYLE_FILE_NAME = "default.sty";
    kromats::style_driver(rt::fn::open, d().STY_FILE, {rt::open_mode::normal, {}, {}});
}

// The failed step's error, with the file it concerned: "default.sty: File Not Found".
void show_copy_failure() {
    const std::string file = rt::error_file();
    rt::stop_box(file.empty() ? rt::error_text() : file + ": " + rt::error_text());
}

}  // namespace

bool copy_template() {
    kromats::style_driver(rt::fn::close, d().STY_FILE, {});
    d().STYLE_FILE_NAME = "default.sty";
    // A directory without the template gets the one installed with the program first;
    // when none is installed either, the copy below names the missing template.
    const std::uint16_t provided = rt::provide_installed_file("default.sty", kromats::build::installed_template);
    if (provided != rt::err::none && provided != rt::err::file_not_found) {
        show_copy_failure();
        return false;
    }
    const std::string target = style_file_of_record();
    kromats::style_driver(rt::fn::copy_file, d().STY_FILE, {0, {}, target});
    // Without its file the new style would be unusable: say why before the form closes.
    if (rt::text_is_set(rt::error_text())) {
        show_copy_failure();
        return false;
    }
    reopen_template();
    return true;
}

void remove_style_file() {
    d().STYLE_FILE_NAME = style_file_of_record();
    kromats::style_driver(rt::fn::close, d().STY_FILE, {});
    kromats::style_driver(rt::fn::remove_file, d().STY_FILE, {});
    if (rt::text_is_set(rt::error_text())) rt::stop_box(rt::error_text());
    reopen_template();
}

}  // namespace kromat02
