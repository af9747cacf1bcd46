// The program's entry point: hands the module header to the runtime.
#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "runtime/program.h"

namespace kromats {

// The root procedure is the fixed call SELECT_MODIFY; the runtime keeps start's status.
std::int16_t program_entry() {
    rt::start(program_image(), SELECT_MODIFY);
    return -1;
}

}  // namespace kromats
