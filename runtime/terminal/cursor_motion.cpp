#include "cursor_motion.h"

#include <array>

namespace rt::terminal {
namespace {

constexpr int most_single_steps = 8;  // "by one" moves repeated beyond this are never the cheapest

struct Best {
    std::string bytes;
    bool found = false;
    void offer(std::string candidate) {
        if (!found || candidate.size() < bytes.size()) {
            bytes = std::move(candidate);
            found = true;
        }
    }
};

std::string repeated(const std::string& step, int n) {
    std::string out;
    if (step.empty() || n > most_single_steps) return out;
    for (int i = 0; i < n; ++i) out += step;
    return out;
}

// Offers every horizontal way from column `from` (-1: not known) to `to`, after `prefix`.
void horizontal(Sequences& seq, Best& best, const std::string& prefix, int from, int to) {
    const Capabilities& caps = seq.caps();
    auto offer = [&](const std::string& s, bool available) {
        if (available) best.offer(prefix + s);
    };
    if (from == to) {
        best.offer(prefix);
        return;
    }
    if (from >= 0 && to > from) {
        const std::string ones = repeated(caps.cuf1, to - from);
        offer(ones, !ones.empty());
        offer(seq.cuf(to - from), !caps.cuf.empty());
    }
    if (from >= 0 && to < from) {
        const std::string ones = repeated(caps.cub1, from - to);
        offer(ones, !ones.empty());
        offer(seq.cub(from - to), !caps.cub.empty());
    }
    offer(seq.hpa(to), !caps.hpa.empty());
    if (!caps.cr.empty()) {
        if (to == 0) {
            best.offer(prefix + caps.cr);
        } else {
            const std::string ones = repeated(caps.cuf1, to);
            offer(caps.cr + ones, !ones.empty());
            offer(caps.cr + seq.cuf(to), !caps.cuf.empty());
        }
    }
}

}  // namespace

std::string cheapest_motion(Sequences& seq, int row, int column, int to_row, int to_column, bool newline_returns) {
    const Capabilities& caps = seq.caps();
    Best best;
    if (!caps.cup.empty()) best.offer(seq.cup(to_row, to_column));
    if (to_row == 0 && to_column == 0 && !caps.home.empty()) best.offer(caps.home);
    if (row >= 0) {
        if (row == to_row) horizontal(seq, best, "", column, to_column);
        if (to_row < row) {
            const std::string ones = repeated(caps.cuu1, row - to_row);
            if (!ones.empty()) horizontal(seq, best, ones, column, to_column);
            if (!caps.cuu.empty()) horizontal(seq, best, seq.cuu(row - to_row), column, to_column);
        }
        if (to_row > row) {
            // A line feed as the move down also returns the cursor where the driver adds
            // a carriage return to it.
            const std::string ones = repeated(caps.cud1, to_row - row);
            const bool returns = newline_returns && caps.cud1.find('\n') != std::string::npos;
            if (!ones.empty()) horizontal(seq, best, ones, returns ? 0 : column, to_column);
            if (!caps.cud.empty()) horizontal(seq, best, seq.cud(to_row - row), column, to_column);
        }
    }
    if (!caps.vpa.empty()) horizontal(seq, best, seq.vpa(to_row), column, to_column);
    return best.bytes;
}

}  // namespace rt::terminal
