/*
 * Holds the table of figures with their anchors and targets, and turns the rounds kept in the
 * RoundLog into printed rows. Names are the only link between the two: a row's measurement picks
 * the log entry, and its anchor picks one side within each round. The name check needs the
 * benchmarks to be registered already, and the printing needs them to have run. For each row the
 * rounds are reduced to spreads of kromats' values, the anchor's values and the per-round ratios,
 * and the row's bound decides which of these is held to the target.
 */
#include "paired_figures.h"

#include <cstdio>
#include <string>
#include <vector>

#include "paired_rounds.h"

namespace bench {

namespace {

constexpr std::string_view floor_append = "64 B append + fdatasync";
constexpr std::string_view sqlite_change = "SQLite, WAL, synchronous=FULL";

// clang-format off
constexpr PairedFigure table[] = {
    {"catalog add, 100 records",          "catalog/add/100",       "floor",  floor_append,  Unit::seconds, Bound::ratio, 1.1},
    {"catalog add, 100 records",          "catalog/add/100",       "sqlite", sqlite_change, Unit::seconds, Bound::ratio, 1.0},
    {"catalog add, 10,000 records",       "catalog/add/10000",     "floor",  floor_append,  Unit::seconds, Bound::ratio, 1.1},
    {"catalog add, 10,000 records",       "catalog/add/10000",     "sqlite", sqlite_change, Unit::seconds, Bound::ratio, 1.0},
    {"catalog add, 100,000 records",      "catalog/add/100000",    "floor",  floor_append,  Unit::seconds, Bound::ratio, 1.1},
    {"catalog add, 100,000 records",      "catalog/add/100000",    "sqlite", sqlite_change, Unit::seconds, Bound::ratio, 1.0},
    {"catalog update, 100 records",       "catalog/update/100",    "floor",  floor_append,  Unit::seconds, Bound::ratio, 1.1},
    {"catalog update, 100 records",       "catalog/update/100",    "sqlite", sqlite_change, Unit::seconds, Bound::ratio, 1.0},
    {"catalog update, 10,000 records",    "catalog/update/10000",  "floor",  floor_append,  Unit::seconds, Bound::ratio, 1.1},
    {"catalog update, 10,000 records",    "catalog/update/10000",  "sqlite", sqlite_change, Unit::seconds, Bound::ratio, 1.0},
    {"catalog update, 100,000 records",   "catalog/update/100000", "floor",  floor_append,  Unit::seconds, Bound::ratio, 1.1},
    {"catalog update, 100,000 records",   "catalog/update/100000", "sqlite", sqlite_change, Unit::seconds, Bound::ratio, 1.0},
    {"catalog delete, 100 records",       "catalog/delete/100",    "floor",  floor_append,  Unit::seconds, Bound::ratio, 1.1},
    {"catalog delete, 100 records",       "catalog/delete/100",    "sqlite", sqlite_change, Unit::seconds, Bound::ratio, 1.0},
    {"catalog delete, 10,000 records",    "catalog/delete/10000",  "floor",  floor_append,  Unit::seconds, Bound::ratio, 1.1},
    {"catalog delete, 10,000 records",    "catalog/delete/10000",  "sqlite", sqlite_change, Unit::seconds, Bound::ratio, 1.0},
    {"catalog delete, 100,000 records",   "catalog/delete/100000", "floor",  floor_append,  Unit::seconds, Bound::ratio, 1.1},
    {"catalog delete, 100,000 records",   "catalog/delete/100000", "sqlite", sqlite_change, Unit::seconds, Bound::ratio, 1.0},
    {"bytes, one focus move on the grid", "terminal/focus-move",   "minimum", "changed cells, moves, SGRs", Unit::bytes, Bound::value, 220},
    {"bytes, one-line list scroll",       "terminal/list-scroll",  "minimum", "changed cells, moves, SGRs", Unit::bytes, Bound::value, 450},
    {"bytes, first frame",                "terminal/first-frame",  "minimum", "changed cells, moves, SGRs", Unit::bytes, Bound::value, 2300},
    {"start-up to the first frame",       "startup/first-frame",   "ncurses", "plain ncurses, same screen", Unit::seconds, Bound::ratio, 1.15},
    {"catalog open, 10,000 records",      "catalog/open/10000",    "sqlite", "SQLite open",                 Unit::seconds, Bound::value_and_tail, 0.3e-3},
    {"catalog open, 100,000 records",     "catalog/open/100000",   "sqlite", "SQLite open",                 Unit::seconds, Bound::value_and_tail, 1.5e-3},
    {"style file read, 100,000 elements", "style/read/100000",     "floor",  "one read + parse",            Unit::seconds, Bound::ratio, 2.0},
    {"style Save, 1,000 elements",        "style/save/1000",       "floor",  "write+fdatasync+rename+fsync", Unit::seconds, Bound::ratio, 1.5},
};
// clang-format on

std::string quantity(double v, Unit unit) {
    // Times are held in seconds and the unit shown follows the size: 0.0003 prints as "300.0 us",
    // 0.0015 as "1.50 ms" and 2 as "2.000 s". Bytes are rounded to whole numbers, since a median
    // of an even count of rounds can fall on a half.
    char buf[32];
    if (unit == Unit::bytes) std::snprintf(buf, sizeof buf, "%.0f B", v);
    else if (v < 1e-3) std::snprintf(buf, sizeof buf, "%.1f us", v * 1e6);
    else if (v < 1) std::snprintf(buf, sizeof buf, "%.2f ms", v * 1e3);
    else std::snprintf(buf, sizeof buf, "%.3f s", v);
    return buf;
}

std::string target_text(const PairedFigure& f) {
    // A ratio has no unit, so its target is printed as it is, while the other bounds go through
    // quantity: 0.3e-3 seconds under value_and_tail reads "p50,p90 <= 300.0 us".
    char buf[48];
    if (f.bound == Bound::ratio) std::snprintf(buf, sizeof buf, "ratio <= %.2f", f.target);
    else if (f.bound == Bound::value_and_tail)
        std::snprintf(buf, sizeof buf, "p50,p90 <= %s", quantity(f.target, f.unit).c_str());
    else std::snprintf(buf, sizeof buf, "<= %s", quantity(f.target, f.unit).c_str());
    return buf;
}

std::vector<double> side_values(const std::vector<Round>& rounds, std::string_view side) {
    std::vector<double> v;
    // The side must be present in every round: at() throws std::out_of_range for a missing name,
    // so an anchor in the table has to be spelt exactly like the Side that the benchmark runs.
    for (const Round& r : rounds) v.push_back(r.at(std::string(side)));
    return v;
}

std::vector<double> ratios(const std::vector<Round>& rounds, std::string_view anchor) {
    // Dividing within a round cancels what slowed both sides of it: rounds of 11 against 10 and 22
    // against 20 both give 1.1, although the second took twice as long.
    std::vector<double> v;
    for (const Round& r : rounds) {
        const double a = r.at(std::string(anchor));
        v.push_back(a > 0 ? r.at(measured_side) / a : 0);
    }
    return v;
}

// The values go straight to snprintf, so strings must be passed as C strings and each argument
// must fit its conversion in the format. A line is cut at 511 characters.
void print_line(std::ostream& out, const char* format, auto... values) {
    char line[512];
    std::snprintf(line, sizeof line, format, values...);
    // Padding of an empty last column, as in the heading, would otherwise leave blanks at the end
    // of the line.
    std::string text = line;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << '\n';
}

// Shared by the heading and the measured rows so that their columns line up; it takes nine
// strings. The widths are minimums: a longer text is not cut but pushes the rest of its line to
// the right.
constexpr const char* row_format = "%-34s %10s %10s  %-28s %7s %-17s %6s  %-16s %s";

}  // namespace

bool figures_have_measurements(std::ostream& errors) {
    bool all = true;
    for (const PairedFigure& f : table) {
        // Registration declares a name even if a filter later keeps the benchmark from running, so
        // a row fails here for an unknown name and not for a missing run. The loop goes on after a
        // miss, to report every such row at once.
        if (RoundLog::instance().declared(std::string(f.measurement))) continue;
        errors << "figure \"" << f.figure << "\" reads rounds of \"" << f.measurement
               << "\", which no benchmark declares\n";
        all = false;
    }
    return all;
}

void print_figures(std::ostream& out) {
    out << '\n';
    print_line(out, row_format, "figure", "kromats", "anchor", "", "ratio", "(IQR of rounds)", "rounds", "target", "");
    out << std::string(142, '-') << '\n';
    int unmeasured = 0;
    for (const PairedFigure& f : table) {
        const RoundLog::Entry* entry = RoundLog::instance().find(std::string(f.measurement));
        // Asked before the test for empty rounds: a failure clears the rounds, so in the other
        // order a failed measurement would pass for one that was filtered out.
        if (entry && !entry->failure.empty()) {
            print_line(out, "%-34s FAILED: %s", std::string(f.figure).c_str(), entry->failure.c_str());
            continue;
        }
        if (!entry || entry->rounds.empty()) {
            // Counts rows of the table, not measurements: leaving out catalog/add/100 adds two,
            // one for each of its anchors.
            ++unmeasured;
            continue;
        }
        const Spread ours = spread_of(side_values(entry->rounds, measured_side));
        const Spread anchor = spread_of(side_values(entry->rounds, f.anchor));
        // Not the quotient of the two medians printed beside it. With kromats at 1, 4, 6 and the
        // anchor at 2, 4, 3 the medians are 4 and 3, but the ratios 0.5, 1 and 2 have the median
        // 1.
        const Spread ratio = spread_of(ratios(entry->rounds, f.anchor));
        // Reaching the target exactly counts as met. For value_and_tail both parts must hold:
        // against 0.3 ms, a median of 0.28 ms with a 90th percentile of 0.35 ms is a miss.
        const bool met = (f.bound == Bound::ratio ? ratio.median : ours.median) <= f.target &&
                         (f.bound != Bound::value_and_tail || ours.ninetieth <= f.target);
        char ratio_text[16], quartiles[32], rounds[16];
        std::snprintf(ratio_text, sizeof ratio_text, "%.3f", ratio.median);
        std::snprintf(quartiles, sizeof quartiles, "(%.3f-%.3f)", ratio.lower_quartile, ratio.upper_quartile);
        std::snprintf(rounds, sizeof rounds, "%zu", ratio.count);
        print_line(out, row_format, std::string(f.figure).c_str(), quantity(ours.median, f.unit).c_str(),
                   quantity(anchor.median, f.unit).c_str(), std::string(f.anchor_text).c_str(), ratio_text, quartiles,
                   rounds, target_text(f).c_str(), met ? "met" : "MISSED");
        // The row above shows only the median, so the tail that can decide this bound gets a line
        // of its own.
        if (f.bound == Bound::value_and_tail)
            print_line(out, "%-34s %10s  (90th percentile of kromats' rounds)", "",
                       quantity(ours.ninetieth, f.unit).c_str());
    }
    out << "(kromats and anchor: medians of the rounds; ratio: median of the per-round ratios kromats / anchor,\n"
           " each round running every side once in rotating order; a ratio target bounds that median, any other\n"
           " target bounds kromats' median, p50,p90 its median and its 90th percentile)\n";
    if (unmeasured) out << unmeasured << " figures not measured in this run (filtered out)\n";
}

}  // namespace bench
