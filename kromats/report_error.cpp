// REPORT_ERROR: the pending runtime error as a short report in the runtime's stop box.
// The report is one 180-character text; each line ends with a line feed and a carriage
// return, and whatever grows past 180 characters is cut off.
#include <string>

#include "kromats/procedures.h"
#include "runtime/errors.h"
#include "runtime/screens.h"
#include "runtime/text.h"

namespace kromats {

namespace {
constexpr std::string_view line_break = "\n\r";
}

bool REPORT_ERROR(std::optional<std::string_view> cause) {
    rt::Text<180> report = rt::Text<180>::blank_text();
    const std::uint16_t code = rt::error_code();
    if (code == 0) return false;

    if (cause) report = "Cause: " + std::string(*cause) + std::string(line_break);

    const std::string file = rt::error_file();
    if (rt::compare_texts(file, "") != 0) report = report.clipped() + "File : " + file + std::string(line_break);

    report = report.clipped() + "Error: " + rt::number_text(code) + " - " + rt::error_text() + std::string(line_break);

    rt::stop_box(report.view());
    return true;
}

}  // namespace kromats
