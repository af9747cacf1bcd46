#pragma once
// Collects the series benchmark runs (the paired ones belong to paired_figures.h) and
// prints them as one table: every figure of kromats beside its peer's (where one
// exists), their ratio, and the target it is held to.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// Benchmarks are named "<area>/<operation>/<side>/<size>"; side is "kromats" or a peer.
struct FigureName {
    std::string area, operation, side;
    long size = 0;
};
FigureName parse_figure_name(const std::string& name);

class FigureTable : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void print_table(std::ostream& out) const;

private:
    struct Figure {
        double seconds = -1;  // real time per iteration
        std::map<std::string, double> counters;
    };
    // (area, operation, size) -> side -> figure
    std::map<std::tuple<std::string, std::string, long>, std::map<std::string, Figure>> figures_;
};

}  // namespace bench
