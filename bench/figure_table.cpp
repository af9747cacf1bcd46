/*
 * Gathers benchmark runs into a nested map and prints it as a table with a line for each area,
 * operation and size. ReportRuns splits each run's name into a key and a side, so that the two
 * sides of one operation meet in the same entry. print_table then derives the ratio to the peer
 * and the growth from size 100, and lets verdict compare time or growth with the target. It
 * therefore has to be called after the runs are reported.
 */
#include "figure_table.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

#include "paired_rounds.h"

namespace bench {

namespace {
std::string human_time(double seconds) {
    char buf[32];
    // A negative time stands for "not measured". Otherwise the unit follows the size of the value:
    // 0.00025 prints as "250.00 us".
    if (seconds < 0) return "-";
    if (seconds < 1e-6) std::snprintf(buf, sizeof buf, "%.0f ns", seconds * 1e9);
    else if (seconds < 1e-3) std::snprintf(buf, sizeof buf, "%.2f us", seconds * 1e6);
    else if (seconds < 1) std::snprintf(buf, sizeof buf, "%.2f ms", seconds * 1e3);
    else std::snprintf(buf, sizeof buf, "%.3f s", seconds);
    return buf;
}

std::string fixed(double v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// The counters a figure reports instead of (or beside) its time.
const char* const reported_counters[] = {"bytes", "peak_rss_kib"};

struct Verdict {
    std::string target;
    // Empty when no target applies, which the table shows as neither met nor missed.
    std::optional<bool> met;
};

// The targets the series figures are held to.
Verdict verdict(const std::string& area, const std::string& op, long size, double ours, double growth) {
    if (area == "catalog") {
        if (op == "rebuild-keys" && size == 100000) return {"< 0.5 s", ours < 0.5};
        // growth is positive only when a run at size 100 exists to compare with; without one, no
        // verdict is given.
        if ((op == "page-start" || op == "page-middle" || op == "duplicate-check") && size == 100000 && growth > 0)
            return {"O(log n): x" + fixed(growth, 2) + " vs n=100 (<= 5)", growth <= 5.0};
    }
    return {};
}
}  // namespace

// "catalog/page-start/kromats/100000/real_time" gives the first three parts as they are and size
// 100000. Missing parts stay empty, and a name without a number has size 0.
FigureName parse_figure_name(const std::string& name) {
    FigureName f;
    std::vector<std::string> parts;
    std::stringstream in(name);
    for (std::string part; std::getline(in, part, '/');) parts.push_back(part);
    if (parts.size() >= 1) f.area = parts[0];
    if (parts.size() >= 2) f.operation = parts[1];
    if (parts.size() >= 3) f.side = parts[2];
    // Size: the first part made of digits only (Google Benchmark appends it, and may
    // append more parts such as "real_time" after it).
    for (std::size_t i = 3; i < parts.size(); ++i) {
        // Digits only, so std::stol always finds a number to convert and a part such as "3x" is
        // not taken for a size.
        if (!parts[i].empty() && parts[i].find_first_not_of("0123456789") == std::string::npos) {
            f.size = std::stol(parts[i]);
            break;
        }
    }
    return f;
}

void FigureTable::ReportRuns(const std::vector<Run>& runs) {
    // The base class prints its usual console lines first; the table is collected beside them.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Failed runs have no usable time, and aggregates (mean, median and the like) would
        // overwrite the figure of the iterations they sum up.
        if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
        if (RoundLog::instance().declared(run.run_name.function_name)) continue;  // paired: the figure table's
        FigureName name =
            parse_figure_name(run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args));
        Figure fig;
        // The accumulated time covers all iterations, so it is divided by their number; -1 marks a
        // run that had none.
        fig.seconds = run.iterations ? run.real_accumulated_time / double(run.iterations) : -1;
        for (const char* c : reported_counters) {
            auto it = run.counters.find(c);
            if (it != run.counters.end()) fig.counters[c] = it->second.value;
        }
        // A later run with the same name replaces the earlier one.
        figures_[{name.area, name.operation, name.size}][name.side] = fig;
    }
}

void FigureTable::print_table(std::ostream& out) const {
    char line[512];
    std::snprintf(line, sizeof line, "\n%-9s %-16s %8s %12s %12s %9s %-14s %s\n", "area", "operation", "size",
                  "kromats", "peer", "ratio", "figure", "target");
    out << line << std::string(110, '-') << '\n';
    for (const auto& [key, sides] : figures_) {
        const auto& [area, op, size] = key;
        auto ours_it = sides.find("kromats");
        // A line needs our side; an entry with only a peer is not printed.
        if (ours_it == sides.end()) continue;
        const Figure& ours = ours_it->second;
        std::string peer_name, peer_time = "-", ratio_text = "-";
        double ratio = -1;
        // There is one peer column, so with several peers the last in name order is shown.
        for (const auto& [side, fig] : sides) {
            if (side == "kromats") continue;
            peer_name = side;
            peer_time = human_time(fig.seconds) + " " + side;
            if (fig.seconds > 0 && ours.seconds >= 0) {
                ratio = ours.seconds / fig.seconds;
                ratio_text = fixed(ratio, 3);
            }
        }
        double growth = -1;
        // Growth is the time at this size divided by the time at size 100: 2 us there and 6 us
        // here give 3.00. At size 100 itself it is 1.
        auto small = figures_.find({area, op, 100});
        if (small != figures_.end()) {
            auto s = small->second.find("kromats");
            if (s != small->second.end() && s->second.seconds > 0) growth = ours.seconds / s->second.seconds;
        }
        std::string figure;
        for (const auto& [counter, value] : ours.counters) {
            if (!figure.empty()) figure += ", ";
            // The unit hangs on the counter's name: a new entry in reported_counters would be
            // printed as KiB unless it is handled here.
            figure += fixed(value, 0) + (counter == "bytes" ? " B" : " KiB");
        }
        Verdict v = verdict(area, op, size, ours.seconds, growth);
        std::string target = v.target.empty() ? "" : v.target + (v.met ? (*v.met ? "  met" : "  MISSED") : "");
        const std::string size_text = size ? std::to_string(size) : "-";
        // sides.at throws for an unknown name; it is reached only when a peer was found, since
        // peer_time is "-" until then.
        std::snprintf(line, sizeof line, "%-9s %-16s %8s %12s %12s %9s %-14s %s\n", area.c_str(), op.c_str(),
                      size_text.c_str(), human_time(ours.seconds).c_str(),
                      peer_time == "-" ? "-" : human_time(sides.at(peer_name).seconds).c_str(), ratio_text.c_str(),
                      figure.empty() ? "-" : figure.c_str(), target.c_str());
        // The line ends in a newline, so the blanks to remove sit before the last character.
        std::string text = line;
        while (text.size() > 1 && text[text.size() - 2] == ' ') text.erase(text.size() - 2, 1);  // no trailing blanks
        out << text;
    }
    out << "(series, not paired: each side measured on its own; ratio = kromats time / peer time,\n"
        << " peer: SQLite with WAL, synchronous=FULL)\n";
}

}  // namespace bench
