/*
 * Passes each record of the open style file through the shared STY buffer into the queue's line
 * record, from which data lines are queued.
 */
#include "kromat03/element_list.h"
#include "kromat03/style_line.h"
#include "kromats/file_drivers.h"
#include "kromats/live_block.h"
#include "runtime/drivers.h"
#include "runtime/queues.h"

namespace kromat03 {

void read_style_file() {
    kromats::ProgramData& d = kromats::data();
    kromats::style_driver(rt::fn::start_reading, d.STY_FILE, {});
    while (kromats::style_driver(rt::fn::end_of_file, d.STY_FILE, {}).value == 0) {
        kromats::style_driver(rt::fn::read_next, d.STY_FILE, {});
        // A comment line is not queued, so a later Save, which empties the file and writes only
        // queue entries, drops it.
        if (decode_style_line(d.STY.STYLES.view(), d.SELECT_STYLE$MEMQUEUE.MEM))
            rt::queue_add(d.SELECT_STYLE$TCB$MEMQUEUE);
    }
}

}  // namespace kromat03
