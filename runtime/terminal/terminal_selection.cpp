// Choosing the terminal as the display: only with a terminal on both standard input
// and output that TERM describes as able to move the cursor; restored on normal end,
// on halt (shutdown hook), at exit and on signals.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/command_line.h"
#include "runtime/display.h"
#include "runtime/program.h"
#include "terminal_backend.h"

namespace rt {
namespace {

class SignalAware final : public display::Backend {
public:
    explicit SignalAware(std::unique_ptr<terminal::TerminalScreen> t) : t_(std::move(t)) {}
    void present(const display::Frame& f) override { t_->present(f); }
    std::optional<display::Input> read(int timeout_ms) override { return t_->read(timeout_ms); }
    std::uint64_t now_ms() override { return t_->now_ms(); }
    void shutdown() override {
        terminal::remove_signal_handlers();
        t_->shutdown();
    }

private:
    std::unique_ptr<terminal::TerminalScreen> t_;
};

void end_display_at_exit() { end_display(); }

// TERM as the refusal names it: printable ASCII only, so that a value holding control
// sequences cannot drive the terminal the message is written to, and cut short.
std::string shown_term() {
    const char* term = std::getenv("TERM");
    std::string shown;
    for (const char* c = term != nullptr ? term : ""; *c != '\0' && shown.size() < 40; ++c)
        shown += *c >= 0x20 && *c < 0x7F ? *c : '?';
    return shown;
}

}  // namespace

bool use_terminal_backend() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        write_error_line("needs a terminal: standard input and output must both be a terminal");
        return false;
    }
    // Only the encoding: nothing else here depends on the locale, and loading all of it
    // is a good part of the start-up.
    std::setlocale(LC_CTYPE, "");
    const std::string name = shown_term();
    switch (terminal::terminal_type()) {
    case terminal::TerminalType::usable: break;
    case terminal::TerminalType::unknown:
        write_error_line("cannot use the terminal \"" + name + "\" (check TERM)");
        return false;
    case terminal::TerminalType::no_cursor_addressing:
        write_error_line("the terminal \"" + name + "\" cannot move the cursor (check TERM)");
        return false;
    }
    std::unique_ptr<terminal::TerminalScreen> t = terminal::open_terminal();
    if (!t) {
        write_error_line("cannot use the terminal \"" + name + "\" (check TERM)");
        return false;
    }
    terminal::install_signal_handlers();
    if (!t->wait_for_room()) {
        // Quit at the size notice: nothing has been done yet, so this is a normal end.
        terminal::remove_signal_handlers();
        t->shutdown();
        halt(0);
    }
    display::install_backend(std::make_unique<SignalAware>(std::move(t)));
    add_shutdown_hook(&end_display);
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(&end_display_at_exit);
    }
    return true;
}

}  // namespace rt
