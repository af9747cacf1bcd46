/*
 * Turns terminfo's parameterised strings into text that can be measured and appended cheaply.
 * Sequences wraps each capability in a Parameterised, whose constructor tries to learn a fixed
 * template from sample outputs; size and append then use the template, or fall back to terminfo's
 * output cached per parameter pair. Sequences also checks whether the renditions and colours are
 * plain SGR, and if so hands out their bare parameters for combining. The caches fill during use,
 * even through const methods, so concurrent use needs outside locking.
 */
#include "terminal_sequences.h"

#include <charconv>
#include <string_view>
#include <utility>

#include "terminfo_format.h"

namespace rt::terminal {
namespace {

// "ESC [ p;...;p m" with digits and semicolons between; the parameters, or empty.
std::string_view sgr_parameters(std::string_view s) {
    // "ESC [ m" has no parameters and so also gives an empty result, the same as text that is not
    // SGR.
    if (s.size() < 3 || s.substr(0, 2) != "\x1b[" || s.back() != 'm') return {};
    const std::string_view p = s.substr(2, s.size() - 3);
    return p.find_first_not_of("0123456789;") == std::string_view::npos ? p : std::string_view();
}

bool is_sgr(std::string_view s, std::string_view parameters) { return !s.empty() && sgr_parameters(s) == parameters; }

void append_number(std::string& out, int n) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

std::size_t number_size(int n) {
    // The minus sign counts as a character, so that size agrees with what append_number writes.
    std::size_t size = n < 0 ? 2 : 1;
    for (int v = n < 0 ? -n : n; v >= 10; v /= 10) ++size;
    return size;
}

Parameterised::Format terminfo(const std::string& capability) {
    if (capability.empty()) return {};
    return [capability](int first, int second) { return terminfo_format(capability, first, second); };
}

// A colour setter in the ANSI numbering (red 1, blue 4): setaf or setab where the terminal
// has them, else its setf or setb (blue 1, red 4), each colour's number translated.
Parameterised::Format colour_setter(const std::string& ansi, const std::string& older) {
    // With both strings empty this yields an empty Format, which leaves the Parameterised
    // unavailable.
    if (!ansi.empty() || older.empty()) return terminfo(ansi);
    return [older](int colour, int) {
        const bool numbered = colour >= 0 && colour < 16;
        // Swaps bits 0 and 2 and keeps bits 1 and 3: red 1 becomes 4, yellow 3 becomes 6, bright
        // red 9 becomes 12. Numbers outside 0 to 15 pass unchanged.
        return terminfo_format(older, numbered ? (colour & ~5) | (colour & 1) << 2 | (colour >> 2 & 1) : colour, 0);
    };
}

}  // namespace

Parameterised::Parameterised(Format format, int parameters) : format_(std::move(format)), parameters_(parameters) {
    if (!format_) return;
    // Must be set before learn, whose checks go through append, and append writes nothing while
    // available_ is false.
    available_ = !format_(1, 1).empty();
    if (available_) learnt_ = learn(parameters);
}

// Finds the fixed text around the parameters from two samples, and believes it only when
// it also gives what terminfo makes for a spread of other values (a capability whose
// text depends on the value, such as a colour below 8 or 16, is never learnt).
bool Parameterised::learn(int parameters) {
    static constexpr std::pair<int, int> samples[] = {{7, 33}, {12, 58}};
    static constexpr std::pair<int, int> checks[] = {{0, 0}, {1, 9}, {2, 1}, {24, 79}, {99, 100}, {200, 250}};
    const std::string first = format_(samples[0].first, samples[0].second);
    const std::string second = format_(samples[1].first, samples[1].second);
    auto predicts = [this](int a, int b) {
        std::string s;
        append(s, a, b);
        return s == format_(a, b);
    };
    // The offset covers capabilities that count from 1: a cup giving "ESC [ 8;34H" for (7, 33)
    // holds no "7", but matches "8" and "34" at offset 1, leaving "ESC [", ";" and "H" as the
    // fixed text.
    for (int offset : {0, 1, -1}) {
        offset_ = offset;
        const std::string a = std::to_string(samples[0].first + offset);
        // Every occurrence is tried, as the first may be a digit of the fixed text.
        for (std::size_t at = first.find(a); at != std::string::npos; at = first.find(a, at + 1)) {
            before_ = first.substr(0, at);
            const std::string rest = first.substr(at + a.size());
            if (parameters == 1) {
                between_.clear();
                after_ = rest;
            } else {
                const std::string b = std::to_string(samples[0].second + offset);
                const std::size_t b_at = rest.find(b);
                if (b_at == std::string::npos) continue;
                between_ = rest.substr(0, b_at);
                after_ = rest.substr(b_at + b.size());
            }
            // Set for the trial only: otherwise append would take terminfo's own output and each
            // check would compare it with itself. The constructor stores the final verdict.
            learnt_ = true;
            bool all =
                predicts(samples[1].first, samples[1].second) && format_(samples[1].first, samples[1].second) == second;
            for (const auto& [x, y] : checks) all = all && predicts(x, y);
            learnt_ = false;
            if (all) return true;
        }
    }
    return false;
}

const std::string& Parameterised::made(int first, int second) const {
    // Pairs get distinct keys while second stays within 0 to 65535: (1, 2) gives 65538.
    const long key = long(first) * 65536L + second;
    auto it = made_.find(key);
    if (it == made_.end()) it = made_.emplace(key, format_(first, second)).first;
    // References into an unordered_map survive later insertions, so earlier results stay valid.
    return it->second;
}

// Follows the same branches as append and must change with it: cup(4, 9) learnt as "ESC [ 5;10H"
// counts 2 + 1 + 1, then 1 + 2, giving 7.
std::size_t Parameterised::size(int first, int second) const {
    if (!available_) return 0;
    if (!learnt_) return made(first, second).size();
    std::size_t n = before_.size() + number_size(first + offset_) + after_.size();
    if (parameters_ == 2) n += between_.size() + number_size(second + offset_);
    return n;
}

void Parameterised::append(std::string& out, int first, int second) const {
    if (!available_) return;
    if (!learnt_) {
        out += made(first, second);
        return;
    }
    out += before_;
    append_number(out, first + offset_);
    if (parameters_ == 2) {
        out += between_;
        append_number(out, second + offset_);
    }
    out += after_;
}

// The initialisers read caps, since caps_ is declared after these members and is not yet built.
// The older setf and setb are passed on only when the terminal has both.
Sequences::Sequences(const Capabilities& caps)
    : cup(terminfo(caps.cup), 2),
      hpa(terminfo(caps.hpa), 1),
      vpa(terminfo(caps.vpa), 1),
      cuf(terminfo(caps.cuf), 1),
      cub(terminfo(caps.cub), 1),
      cuu(terminfo(caps.cuu), 1),
      cud(terminfo(caps.cud), 1),
      ech(terminfo(caps.ech), 1),
      il(terminfo(caps.il), 1),
      dl(terminfo(caps.dl), 1),
      csr(terminfo(caps.csr), 2),
      setaf(colour_setter(caps.setaf, caps.setb.empty() ? std::string() : caps.setf), 1),
      setab(colour_setter(caps.setab, caps.setf.empty() ? std::string() : caps.setb), 1),
      caps_(caps) {
    // The reset may carry a character set choice ("ESC ( B", SI) around its SGR 0.
    const bool resets =
        caps_.sgr0.find("\x1b[m") != std::string::npos || caps_.sgr0.find("\x1b[0m") != std::string::npos;
    // A rendition the terminal lacks does not prevent combining; one with an unusual sequence
    // does.
    auto optional_sgr = [](const std::string& s, std::string_view p) { return s.empty() || is_sgr(s, p); };
    combined_ = resets && optional_sgr(caps_.bold, "1") && optional_sgr(caps_.dim, "2") &&
                optional_sgr(caps_.smul, "4") && optional_sgr(caps_.rev, "7");
    if (combined_ && caps_.colours > 0 && setaf.available() && setab.available()) {
        // Samples both ends of the colour range, as a setter may change form for higher numbers.
        for (int colour : {0, 1, caps_.colours - 1})
            if (foreground_parameters(colour).empty() || background_parameters(colour).empty()) combined_ = false;
    }
    default_colours_ = combined_ && is_sgr(caps_.op, "39;49");
    sgr0_ends_line_set_ = !caps_.rmacs.empty() && caps_.sgr0.find(caps_.rmacs) != std::string::npos;
}

const std::string& Sequences::parameters(std::unordered_map<int, std::string>& cache, const Parameterised& set,
                                         int colour) {
    auto it = cache.find(colour);
    if (it == cache.end()) {
        std::string sequence;
        set.append(sequence, colour);
        // A sequence that is not SGR is cached as an empty string, which the constructor's colour
        // check relies on.
        it = cache.emplace(colour, std::string(sgr_parameters(sequence))).first;
    }
    return it->second;
}

}  // namespace rt::terminal
