#include "element_list.h"
#include "kromat03/style_line.h"
#include "kromats/program_data.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/queues.h"
#include "runtime/screens.h"

namespace kromat03 {

void save_style_file() {
    kromats::ProgramData& d = kromats::data();
    rt::QueueControlBlock& queue = d.SELECT_STYLE$TCB$MEMQUEUE;
    rt::DriverExtra normal_open;
    normal_open.number = rt::open_mode::normal;
    rt::ZORASCII(rt::fn::open, d.STY_FILE, normal_open);
    rt::ZORASCII(rt::fn::empty_file, d.STY_FILE, {});
    const std::int32_t count = rt::queue_count(queue);
    for (std::int32_t entry = 1; entry <= count; ++entry) {
        rt::queue_get(queue, entry);
        if (rt::error_code() != rt::err::none) rt::stop_box(rt::error_text());
        d.STY.STYLES = encode_style_line(d.SELECT_STYLE$MEMQUEUE.MEM);
        rt::ZORASCII(rt::fn::add_record, d.STY_FILE, {});
    }
    // The driver commits the rewrite when the file is closed: until then the old
    // content would be all that a crash leaves.
    rt::ZORASCII(rt::fn::close, d.STY_FILE, {});
}

}  // namespace kromat03
