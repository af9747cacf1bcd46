/*
 * Finds the cursor motion with the fewest bytes and writes it out. Candidates are made of up to
 * three steps, each priced by step_size, where 0 means the terminal cannot do it. Choice keeps the
 * cheapest way for one direction, and cheapest_motion joins a vertical and a horizontal one and
 * compares the sum with the absolute moves. Pricing and writing look up their strings through the
 * same two helpers, so the size counted matches the bytes appended.
 */
#include "cursor_motion.h"

namespace rt::terminal {
namespace {

constexpr int most_single_steps = 8;  // "by one" moves repeated beyond this are never the cheapest

using Kind = MotionStep::Kind;

// Home is reached through the default, so a kind added to the callers without a case here would
// silently send the home string.
const std::string& single(const Capabilities& c, Kind k) {
    switch (k) {
    case Kind::cuf1: return c.cuf1;
    case Kind::cub1: return c.cub1;
    case Kind::cuu1: return c.cuu1;
    case Kind::cud1: return c.cud1;
    case Kind::cr: return c.cr;
    default: return c.home;
    }
}

// The default stands for cud, so a new counted kind needs its own case.
const Parameterised& counted(Sequences& seq, Kind k) {
    switch (k) {
    case Kind::hpa: return seq.hpa;
    case Kind::vpa: return seq.vpa;
    case Kind::cuf: return seq.cuf;
    case Kind::cub: return seq.cub;
    case Kind::cuu: return seq.cuu;
    default: return seq.cud;
    }
}

// Its size; 0 when the terminal cannot take it.
std::size_t step_size(Sequences& seq, MotionStep s) {
    const Capabilities& c = seq.caps();
    switch (s.kind) {
    case Kind::none: return 0;
    case Kind::cup: return seq.cup.size(s.first, s.second);
    case Kind::home:
    case Kind::cr: return single(c, s.kind).size();
    case Kind::cuf1:
    case Kind::cub1:
    case Kind::cuu1:
    // A 3-byte string repeated 4 times costs 12; 9 repeats give 0, which reads as not available,
    // as does an empty string.
    case Kind::cud1: return s.first <= most_single_steps ? single(c, s.kind).size() * std::size_t(s.first) : 0;
    default: return counted(seq, s.kind).size(s.first);
    }
}

// The cheapest of the steps offered, one or two of them.
struct Choice {
    MotionStep first, second;
    std::size_t size = 0;
    bool found = false;

    void offer(Sequences& seq, MotionStep a, MotionStep b = {}) {
        std::size_t n = 0;
        for (MotionStep s : {a, b}) {
            // An empty step costs nothing and is not a missing capability, so an offer of nothing
            // at all is found with size 0.
            if (s.kind == Kind::none) continue;
            const std::size_t one = step_size(seq, s);
            if (one == 0) return;  // not available
            n += one;
        }
        // Only a strictly smaller offer replaces the one held, so on a tie the order of the offers
        // decides.
        if (!found || n < size) *this = Choice{a, b, n, true};
    }
};

// The cheapest way along the row from column `from` (-1: not known) to `to`.
Choice horizontal(Sequences& seq, int from, int to) {
    Choice c;
    if (from == to) c.offer(seq, {});
    // Relative moves need a known starting column; the column address and the carriage return
    // below work from anywhere.
    if (from >= 0 && to > from) {
        c.offer(seq, {Kind::cuf1, to - from});
        c.offer(seq, {Kind::cuf, to - from});
    }
    if (from >= 0 && to < from) {
        c.offer(seq, {Kind::cub1, from - to});
        c.offer(seq, {Kind::cub, from - to});
    }
    c.offer(seq, {Kind::hpa, to});
    if (to == 0) {
        c.offer(seq, {Kind::cr});
    } else {
        c.offer(seq, {Kind::cr}, {Kind::cuf1, to});
        c.offer(seq, {Kind::cr}, {Kind::cuf, to});
    }
    return c;
}

}  // namespace

Motion cheapest_motion(Sequences& seq, int row, int column, int to_row, int to_column, bool newline_returns) {
    Motion best;
    auto take = [&](MotionStep a, MotionStep b, MotionStep c, std::size_t size) {
        if (!best.found || size < best.size) best = Motion{{a, b, c}, size, true};
    };
    if (const std::size_t n = step_size(seq, {Kind::cup, to_row, to_column}))
        take({Kind::cup, to_row, to_column}, {}, {}, n);
    if (to_row == 0 && to_column == 0)
        if (const std::size_t n = step_size(seq, {Kind::home})) take({Kind::home}, {}, {}, n);

    // A move to the row that leaves the column as it is, then along the row.
    Choice vertical;
    // Already on the row: the empty offer costs 0 and wins over the row address.
    if (row >= 0 && row == to_row) vertical.offer(seq, {});
    if (row >= 0 && to_row < row) {
        vertical.offer(seq, {Kind::cuu1, row - to_row});
        vertical.offer(seq, {Kind::cuu, row - to_row});
    }
    if (row >= 0 && to_row > row) vertical.offer(seq, {Kind::cud, to_row - row});
    vertical.offer(seq, {Kind::vpa, to_row});
    // A line feed as the move down also returns the cursor where the driver adds a
    // carriage return to it.
    const bool line_feed_returns = newline_returns && seq.caps().cud1.find('\n') != std::string::npos;
    if (row >= 0 && to_row > row && !line_feed_returns) vertical.offer(seq, {Kind::cud1, to_row - row});
    // Nothing is found when the row is unknown and the terminal has no row address; then only the
    // absolute moves can serve.
    if (vertical.found) {
        const Choice along = horizontal(seq, column, to_column);
        if (along.found) take(vertical.first, along.first, along.second, vertical.size + along.size);
    }
    // The line feeds end in column 0, so the horizontal part starts there even if the column was
    // unknown. From (2, 40) to (4, 0) with a one-byte line feed this costs 2 bytes and no
    // horizontal step.
    if (row >= 0 && to_row > row && line_feed_returns) {
        const MotionStep down{Kind::cud1, to_row - row};
        const Choice along = horizontal(seq, 0, to_column);
        if (const std::size_t n = step_size(seq, down); n > 0 && along.found)
            take(down, along.first, along.second, n + along.size);
    }
    // With no usable candidate, found stays false and the steps stay none, which append_motion
    // turns into no bytes.
    return best;
}

void append_motion(Sequences& seq, std::string& out, const Motion& motion) {
    const Capabilities& c = seq.caps();
    // The order matters: after returning line feeds the horizontal steps count from column 0.
    for (MotionStep s : motion.steps) {
        switch (s.kind) {
        case Kind::none: break;
        case Kind::cup: seq.cup.append(out, s.first, s.second); break;
        case Kind::home:
        case Kind::cr: out += single(c, s.kind); break;
        case Kind::cuf1:
        case Kind::cub1:
        case Kind::cuu1:
        case Kind::cud1:
            for (int i = 0; i < s.first; ++i) out += single(c, s.kind);
            break;
        default: counted(seq, s.kind).append(out, s.first); break;
        }
    }
}

}  // namespace rt::terminal
