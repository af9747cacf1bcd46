#pragma once
// The indexed-file driver's create with a stamp chosen by the caller instead of a random
// one, for the example catalog the build ships, which must come out the same on every
// build. Every other catalog takes a random stamp: the stamp is what tells one catalog's
// key file from another's, so catalogs sharing one would take each other's keys.
#include <cstdint>

#include "runtime/control_blocks.h"

namespace rt::files {

// As ZORRTM21(fn::create, fcb, {}), the new catalog and its key file carrying `stamp`
// (0 counts as 1, 0 being no stamp).
void create_catalog_with_stamp(FileControlBlock& fcb, std::uint64_t stamp);

}  // namespace rt::files
