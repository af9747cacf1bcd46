// kromats-style: the colour styles of kromats from the command line.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "exit_status.h"
#include "runtime/program.h"
#include "tool.h"

int main(int argc, char** argv) {
    rt::fail_writes_beyond_size_limit();
    try {
        const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        return kromats_style::run_tool(arguments);
    } catch (const std::exception& e) {
        // Out of memory, say: told in one line rather than by an abort.
        std::fprintf(stderr, "kromats-style: internal error: %s\n", e.what());
        return kromats_style::status_refused;
    }
}
