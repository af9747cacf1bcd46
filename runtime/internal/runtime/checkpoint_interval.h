#pragma once
// How many changes an open catalog appends before it writes its key file again on its own
// (besides close, exit and rebuild). A crash costs the next open a replay of at most this
// many entries. A variable only so that tests can reach the periodic checkpoint with a
// few changes instead of thousands.
#include <cstdint>

namespace rt::files::catalog {

inline std::uint32_t checkpoint_interval = 4096;

}  // namespace rt::files::catalog
