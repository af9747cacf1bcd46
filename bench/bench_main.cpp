// Runs every benchmark (console output as usual), then prints the paired figures beside
// their anchors and targets, and the series figures after them.
#include <iostream>

#include "economical_update_checks.h"
#include "figure_table.h"
#include "paired_figures.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!bench::figures_have_measurements(std::cerr) || !bench::economical_update_holds(std::cerr)) return 1;
    bench::FigureTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    bench::print_figures(std::cout);
    table.print_table(std::cout);
    return 0;
}
