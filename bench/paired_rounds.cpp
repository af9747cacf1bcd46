/*
 * Plays rounds in which every side runs once, and keeps them in a log shared by the whole process.
 * Registering a benchmark declares its measurement; while it runs, each completed round is added
 * under that name, and a failure replaces the rounds with a reason. Readers then reduce the values
 * taken from those rounds to a spread.
 */
#include "paired_rounds.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace bench {

RoundLog& RoundLog::instance() {
    // Built on first use, so a registration made during static initialisation already finds it.
    static RoundLog log;
    return log;
}

void RoundLog::fail(const std::string& measurement, std::string why) {
    Entry& e = known_[measurement];
    e.rounds.clear();
    e.failure = std::move(why);
}

const RoundLog::Entry* RoundLog::find(const std::string& measurement) const {
    auto it = known_.find(measurement);
    return it == known_.end() ? nullptr : &it->second;
}

void register_paired(const std::string& measurement, int rounds, std::function<void(benchmark::State&)> run) {
    RoundLog::instance().declare(measurement);
    benchmark::RegisterBenchmark(measurement.c_str(), [run](benchmark::State& state) { run(state); })
        ->Iterations(rounds)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

PairedRounds::PairedRounds(benchmark::State& state, std::string measurement)
    : state_(state), measurement_(std::move(measurement)) {}

std::optional<Round> PairedRounds::play(const std::vector<Side>& sides) {
    using Clock = std::chrono::steady_clock;
    Round round;
    // Each call starts one side further on: three sides run as 0 1 2, then 1 2 0, then 2 0 1. The
    // list must not be empty.
    const std::size_t first = turn_++ % sides.size();
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const Side& side = sides[(first + i) % sides.size()];
        std::optional<double> value;
        if (side.measure) {
            value = side.measure();
        } else {
            const auto start = Clock::now();
            const bool ok = side.timed();
            const auto end = Clock::now();
            if (ok) value = std::chrono::duration<double>(end - start).count();
        }
        // The step after a side runs outside the timed span, and is not run when the side itself
        // failed.
        if (!value || !side.after()) {
            fail("the " + side.name + " side failed");
            return std::nullopt;
        }
        round[side.name] = *value;
    }
    return round;
}

bool PairedRounds::warm_up(const std::vector<Side>& sides) {
    const bool ok = play(sides).has_value();
    // The warm-up used up a turn; resetting it lets the first recorded round start with the first
    // side.
    turn_ = 0;
    return ok;
}

bool PairedRounds::run(const std::vector<Side>& sides) {
    std::optional<Round> round = play(sides);
    if (!round) return false;
    auto measured = round->find(measured_side);
    // Has to come before the round is moved into the log, since the iterator points into it.
    state_.SetIterationTime(measured == round->end() ? 0.0 : measured->second);
    record(std::move(*round));
    return true;
}

void PairedRounds::record(Round round) { RoundLog::instance().add(measurement_, std::move(round)); }

void PairedRounds::fail(const std::string& why) {
    RoundLog::instance().fail(measurement_, why);
    state_.SkipWithError(why.c_str());
}

namespace {
// The value at fraction q of the sorted values, between neighbours by linear interpolation.
double quantile(const std::vector<double>& sorted, double q) {
    // For 10, 20, 30, 40 and q = 0.25 the position is 0.75, which gives 10 + 0.75 * 10 = 17.5. A
    // single value is returned for any q.
    const double at = q * double(sorted.size() - 1);
    const auto below = std::size_t(at);
    if (below + 1 >= sorted.size()) return sorted.back();
    return sorted[below] + (at - double(below)) * (sorted[below + 1] - sorted[below]);
}
}  // namespace

Spread spread_of(std::vector<double> values) {
    if (values.empty()) throw std::invalid_argument("spread_of: no values");
    std::sort(values.begin(), values.end());
    Spread s;
    s.count = values.size();
    s.median = quantile(values, 0.5);
    s.lower_quartile = quantile(values, 0.25);
    s.upper_quartile = quantile(values, 0.75);
    s.ninetieth = quantile(values, 0.9);
    s.minimum = values.front();
    s.maximum = values.back();
    return s;
}

}  // namespace bench
