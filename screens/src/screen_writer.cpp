#include "screens/screen_writer.h"

#include <cstdio>
#include <cstdlib>

namespace screens {

// Constant evaluation never gets here: calling this function is what stops it. Kept for
// a description evaluated at run time by mistake.
void invalid_screen_description(const char* why) {
    std::fprintf(stderr, "invalid screen description: %s\n", why);
    std::abort();
}

}  // namespace screens
