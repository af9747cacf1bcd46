// An exception nothing catches, or any other std::terminate, gives the terminal back
// before the process ends, so the shell is not left on the alternate screen, in raw mode
// and with mouse reporting on; the message of the handler before it (the exception's
// name) then lands on the main screen.
#include <cstdlib>
#include <exception>

#include "terminal_backend.h"
#include "terminal_restore.h"

namespace rt::terminal {
namespace {

std::terminate_handler previous = nullptr;
bool installed = false;

[[noreturn]] void give_back_and_terminate() {
    give_back_terminal_now();
    if (previous != nullptr) previous();
    std::abort();
}

}  // namespace

void install_terminate_handler() {
    if (installed) return;
    previous = std::set_terminate(give_back_and_terminate);
    installed = true;
}

void remove_terminate_handler() {
    if (!installed) return;
    std::set_terminate(previous);
    installed = false;
}

}  // namespace rt::terminal
