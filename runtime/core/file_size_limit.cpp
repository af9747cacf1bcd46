#include <csignal>

#include "runtime/program.h"

namespace rt {

void fail_writes_beyond_size_limit() {
    // By default the kernel ends a process whose write crosses its file size limit with
    // SIGXFSZ, in the middle of the write: the terminal is not given back and a new file
    // stays behind, empty. Ignored, the write fails with EFBIG instead, which the drivers
    // report as a full disk and recover from.
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace rt
