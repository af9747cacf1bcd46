// Runs every benchmark (console output as usual) and then prints the figure table.
#include <iostream>

#include "figure_table.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FigureTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    table.print_table(std::cout);
    return 0;
}
