#include <string>

#include "kromat03/element_list.h"
#include "kromat03/style_line.h"
#include "kromats/file_drivers.h"
#include "kromats/live_block.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/queues.h"
#include "runtime/screens.h"

namespace kromat03 {

namespace {
// A Save that did not reach the disk must not look like one that did.
void report_unsaved() { rt::stop_box(rt::error_text() + "\n\rThe style file could not be saved.\n\r"); }
}  // namespace

bool save_style_file() {
    kromats::ProgramData& d = kromats::data();
    rt::QueueControlBlock& queue = d.SELECT_STYLE$TCB$MEMQUEUE;
    rt::DriverExtra normal_open;
    normal_open.number = rt::open_mode::normal;
    kromats::style_driver(rt::fn::open, d.STY_FILE, normal_open);

    // Emptying starts the driver's rewrite. Without it the lines would be appended to
    // the old content, so nothing is written then.
    kromats::style_driver(rt::fn::empty_file, d.STY_FILE, {});
    bool written = rt::error_code() == rt::err::none;
    if (!written) report_unsaved();

    const std::int32_t count = rt::queue_count(queue);
    for (std::int32_t entry = 1; written && entry <= count; ++entry) {
        rt::queue_get(queue, entry);
        if (rt::error_code() != rt::err::none) rt::stop_box(rt::error_text());
        write_style_line(d.SELECT_STYLE$MEMQUEUE.MEM, d.STY.STYLES);
        kromats::style_driver(rt::fn::add_record, d.STY_FILE, {});
        if (rt::error_code() != rt::err::none) {
            report_unsaved();
            written = false;
        }
    }

    // The driver commits the rewrite when the file is closed; until then a crash would
    // leave only the old content.
    kromats::style_driver(rt::fn::close, d.STY_FILE, {});
    if (written && rt::error_code() != rt::err::none) {
        report_unsaved();
        written = false;
    }
    // The element list stays with its changes after a failed Save: it holds the file
    // open again, as it did before, for the next Save.
    if (!written) kromats::style_driver(rt::fn::open, d.STY_FILE, normal_open);
    return written;
}

}  // namespace kromat03
