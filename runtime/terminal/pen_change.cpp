/*
 * Works out the bytes that take the terminal from one pen to another. It first decides whether a
 * full reset is needed, then sends what the target has beyond the pen left after that decision.
 * Terminals with combined renditions get one SGR sequence; the others get separate capability
 * strings, where the order of reset, attributes and colours matters.
 */
#include "pen_change.h"

namespace rt::terminal {
namespace {

// Both are copies, so clearing the line set makes pens that differ only there compare equal.
bool same_rendition(Pen a, Pen b) {
    a.line_set = b.line_set = false;
    return a == b;
}

}  // namespace

PenChange pen_change(Sequences& seq, const std::optional<Pen>& from, const Pen& to) {
    PenChange change;
    if (from && same_rendition(*from, to)) return change;
    const Capabilities& caps = seq.caps();
    const bool default_colours = seq.combined() ? seq.default_colour_parameters() : !caps.op.empty();
    bool reset = !from || (from->bold && !to.bold) || (from->dim && !to.dim) || (from->reverse && !to.reverse) ||
                 (from->underline && !to.underline);
    // Without a way to restore default colours alone, a reset is the way back to them.
    if (!reset && !default_colours &&
        ((to.foreground < 0 && from->foreground >= 0) || (to.background < 0 && from->background >= 0)))
        reset = true;
    // After a reset nothing of the old pen counts: from bold red to underlined red, both underline
    // and red are sent.
    const Pen base = reset ? Pen{} : *from;

    if (seq.combined()) {
        std::string p;
        auto add = [&p](const std::string& parameter) {
            if (!p.empty()) p += ';';
            p += parameter;
        };
        if (reset) add("0");
        if (to.bold && !base.bold) add("1");
        if (to.dim && !base.dim) add("2");
        if (to.underline && !base.underline) add("4");
        if (to.reverse && !base.reverse) add("7");
        if (to.foreground != base.foreground) add(to.foreground < 0 ? "39" : seq.foreground_parameters(to.foreground));
        if (to.background != base.background) add(to.background < 0 ? "49" : seq.background_parameters(to.background));
        // A lone 0 is dropped because an SGR sequence without parameters also resets, one byte
        // shorter.
        change.bytes = "\x1b[" + (p == "0" ? std::string() : p) + "m";
        return change;
    }

    std::string& out = change.bytes;
    if (reset) {
        out += caps.sgr0;
        change.leaves_line_set = seq.sgr0_ends_line_set();
    }
    if (to.bold && !base.bold) out += caps.bold;
    if (to.dim && !base.dim) out += caps.dim;
    if (to.underline && !base.underline) out += caps.smul;
    if (to.reverse && !base.reverse) out += caps.rev;
    Pen now = base;
    if ((to.foreground < 0 && now.foreground >= 0) || (to.background < 0 && now.background >= 0)) {
        out += caps.op;  // both colours back to the defaults
        // op clears both colours, so one that should stay must be sent again: from 2 on 4 to 2 on
        // default, op is followed by setaf 2.
        now.foreground = now.background = -1;
    }
    if (to.foreground >= 0 && to.foreground != now.foreground) seq.setaf.append(out, to.foreground);
    if (to.background >= 0 && to.background != now.background) seq.setab.append(out, to.background);
    return change;
}

}  // namespace rt::terminal
