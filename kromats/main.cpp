// The executable: answers --help and --version, or shows the program on the terminal it
// is started from and exits with the runtime's status. Without a terminal it touches no
// file and exits with 1.
#include "kromats/identity.h"
#include "kromats/live_block.h"
#include "runtime/command_line.h"
#include "runtime/display.h"
#include "runtime/program.h"

int main(int argc, char** argv) {
    if (const auto answered = rt::take_command_line(argc, argv, kromats::identity)) return *answered;
    if (!rt::use_terminal_backend()) return 1;
    kromats::program_entry();
    rt::end_display();
    return rt::exit_status();
}
