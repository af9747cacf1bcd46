// The executable: runs the program and exits with the runtime's status.
#include "kromats/program_data.h"
#include "runtime/program.h"

int main() {
    kromats::program_entry();
    return rt::exit_status();
}
