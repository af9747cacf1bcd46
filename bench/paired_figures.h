#pragma once
// The figures that kromats is held to, each beside its anchor: one table holds what each
// figure is, which rounds it is computed from, what it stands beside and its target, and
// the printed table is made from it, so the two cannot drift apart.
#include <ostream>
#include <string_view>

namespace bench {

enum class Unit { seconds, bytes };
// What the target bounds: the median of the per-round ratios to the anchor, the median of
// kromats' own values, or both their median and their 90th percentile (where a slow tail
// would matter as much as the middle).
enum class Bound { ratio, value, value_and_tail };

struct PairedFigure {
    std::string_view figure;       // as printed
    std::string_view measurement;  // the paired rounds it is computed from
    std::string_view anchor;       // the side of those rounds it stands beside
    std::string_view anchor_text;  // what that side is, as printed
    Unit unit;
    Bound bound;
    double target;  // a ratio, or seconds, or bytes
};

// False (and the names on `errors`) when a figure names a measurement no benchmark declares.
bool figures_have_measurements(std::ostream& errors);
// The table of every figure whose rounds ran: kromats, the anchor, the median ratio with
// its interquartile range, the target, met or MISSED.
void print_figures(std::ostream& out);

}  // namespace bench
