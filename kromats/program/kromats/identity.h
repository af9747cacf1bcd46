/*
 * Constant texts that main passes to rt::take_command_line before it asks for a terminal; when
 * that call yields an answer, main returns it and no procedure runs.
 */
#pragma once
// What kromats tells about itself on its command line.
#include <string_view>

#include "kromats/build_info.h"
#include "runtime/command_line.h"

namespace kromats {

// The adjacent literals join into one string, so each line must carry its own \n.
inline constexpr std::string_view usage =
    "Usage: kromats [--help | --version]\n"
    "Maintains the colour styles of character-cell screens, full-screen in a terminal:\n"
    "the catalog COLORS and one file <name>.sty per style, in the current directory.\n"
    "A new style starts as a copy of the template default.sty.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The keys, the files and the exit statuses are described in kromats(1).\n";

// Initialised by position: name, version, then usage.
inline constexpr rt::ProgramIdentity identity{"kromats", build::version, usage};

}  // namespace kromats
