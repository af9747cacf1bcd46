// Start-up and halt. halt unwinds to start with a private exception type that only
// start catches, so the program's frames are left in order (their locals destroyed)
// and the exit code reaches start's caller; program code never names or sees it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/command_line.h"
#include "runtime/kept_message.h"
#include "runtime/program.h"

namespace rt {
namespace {

struct HaltUnwind {
    int exit_code;
};

struct StartState {
    int depth = 0;  // nested starts (tests may start from inside a hook)
    int last_status = 0;
    bool initialising = false;
    std::vector<ShutdownHook> hooks;
};

StartState& state() {
    static StartState s;
    return s;
}

// The module header's second word addresses the procedure table: records of seven
// bytes (signature 0x1234, a zero byte, the initialiser's code address), as many as
// carry the signature and fit in the block.
void run_initialisers() {
    const Address table = ProgramMemory::as<AddressField>(data_address(4)).address();
    for (std::uint32_t at = table.value; ProgramMemory::contains(Address{at}, 7); at += 7) {
        std::span<std::uint8_t> rec = ProgramMemory::bytes(Address{at}, 2);
        if (rec[0] != 0x34 || rec[1] != 0x12) break;
        const Address code = ProgramMemory::as<AddressField>(Address{at + 3}).address();
        ProgramMemory::code(code)();
    }
}

// After a halt, with the terminal restored: the message that led to it, for the shell.
void repeat_kept_message() {
    const std::string message = kept_message();
    if (!message.empty()) write_error_line(message);
}

}  // namespace

int start(ProgramImage image, CodeEntry root) {
    StartState& s = state();
    ProgramMemory::attach(image);
    forget_message();
    int status = 0;
    bool halted = false;
    ++s.depth;
    try {
        run_initialisers();
        if (root != nullptr) root();
    } catch (const HaltUnwind& h) {
        status = h.exit_code;
        halted = true;
    }
    --s.depth;
    s.initialising = false;
    run_shutdown_hooks();
    if (halted) repeat_kept_message();
    s.last_status = status;
    return status;
}

int exit_status() { return state().last_status; }

void begin_initialisation() { state().initialising = true; }
void end_initialisation() { state().initialising = false; }
bool initialising() { return state().initialising; }

void halt(int exit_code) {
    if (state().depth > 0) throw HaltUnwind{exit_code};
    run_shutdown_hooks();
    repeat_kept_message();
    std::exit(exit_code);
}

void add_shutdown_hook(ShutdownHook hook) {
    std::vector<ShutdownHook>& hooks = state().hooks;
    if (hook != nullptr && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void run_shutdown_hooks() {
    // A copy: a hook may register another one.
    const std::vector<ShutdownHook> hooks = state().hooks;
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}

}  // namespace rt
