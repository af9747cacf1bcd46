// kromats-style: the colour styles of kromats from the command line.
#include <string>
#include <vector>

#include "tool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return kromats_style::run_tool(arguments);
}
