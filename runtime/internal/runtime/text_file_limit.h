#pragma once
// The largest style file the text-file driver reads or writes (256 MiB). No style file
// comes near it; a larger file is refused rather than read into memory, and a rewrite or
// an add that would pass it is refused, so that the next open never meets one. A variable
// only so that tests can meet the limit with a few lines instead of millions.
#include <sys/types.h>

namespace rt::files::text {

inline off_t max_file_size = off_t(256) << 20;

}  // namespace rt::files::text
