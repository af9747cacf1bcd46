#pragma once
// Paired measurement. A figure is never two series measured minutes apart: every round
// runs each side once (kromats and its anchors), in an order that rotates from round to
// round, so a slow spell of the machine or of the disk falls on all sides alike. The
// rounds are kept whole, and a figure is the median of the per-round ratios.
//
// Each measurement is one Google Benchmark (so --benchmark_filter picks it) with a fixed
// number of iterations, one round per iteration; the rounds go to the RoundLog, which
// the figure table reads.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// The side every figure is about; the other sides of a round are its anchors.
inline constexpr const char* measured_side = "kromats";

// One round: each side's value (seconds, or bytes for the terminal figures).
using Round = std::map<std::string, double>;

class RoundLog {
public:
    static RoundLog& instance();

    void declare(const std::string& measurement) { known_[measurement]; }
    bool declared(const std::string& measurement) const { return known_.count(measurement) != 0; }
    void add(const std::string& measurement, Round round) { known_[measurement].rounds.push_back(std::move(round)); }
    // A measurement that failed keeps its reason and loses its rounds: a half-run set of
    // rounds would read as a figure.
    void fail(const std::string& measurement, std::string why);

    struct Entry {
        std::vector<Round> rounds;
        std::string failure;
    };
    const Entry* find(const std::string& measurement) const;

private:
    std::map<std::string, Entry> known_;
};

// Registers a paired measurement: `run` gets the benchmark state and does `rounds` rounds.
void register_paired(const std::string& measurement, int rounds, std::function<void(benchmark::State&)> run);

// One side of a round: the operation measured, and what the round needs after it (an
// undo, a close) outside the time. Either returns false when it failed. A side that
// measures itself (the time from a program's start to its first frame) gives `measure`
// instead, which returns its value or nothing when it failed.
struct Side {
    std::string name;
    std::function<bool()> timed;
    std::function<bool()> after = [] { return true; };
    std::function<std::optional<double>()> measure = {};
};

// Runs the rounds of one timed measurement.
class PairedRounds {
public:
    PairedRounds(benchmark::State& state, std::string measurement);

    // One round that is not recorded, so that no side pays for a cold first call.
    bool warm_up(const std::vector<Side>& sides);
    // Runs every side once, the first taken in turn, records the round and reports the
    // measured side's time to Google Benchmark. False (and the measurement failed) when a side failed.
    bool run(const std::vector<Side>& sides);
    // Records a round measured otherwise (several values per iteration, or bytes).
    void record(Round round);
    // Marks the measurement failed and stops the benchmark.
    void fail(const std::string& why);

private:
    std::optional<Round> play(const std::vector<Side>& sides);

    benchmark::State& state_;
    std::string measurement_;
    std::size_t turn_ = 0;
};

// Median and spread of a set of values: the quartiles, the 90th percentile, and the extremes.
struct Spread {
    double median = 0, lower_quartile = 0, upper_quartile = 0, ninetieth = 0, minimum = 0, maximum = 0;
    std::size_t count = 0;
};
Spread spread_of(std::vector<double> values);  // values must not be empty

}  // namespace bench
