#include "terminal_sequences.h"

#include <string_view>

#include "terminfo_format.h"

namespace rt::terminal {
namespace {

// "ESC [ p;...;p m" with digits and semicolons between; the parameters, or empty.
std::string_view sgr_parameters(std::string_view s) {
    if (s.size() < 3 || s.substr(0, 2) != "\x1b[" || s.back() != 'm') return {};
    const std::string_view p = s.substr(2, s.size() - 3);
    return p.find_first_not_of("0123456789;") == std::string_view::npos ? p : std::string_view();
}

bool is_sgr(std::string_view s, std::string_view parameters) { return !s.empty() && sgr_parameters(s) == parameters; }

}  // namespace

Sequences::Sequences(const Capabilities& caps) : caps_(caps) {
    // The reset may carry a character set choice ("ESC ( B", SI) around its SGR 0.
    const bool resets =
        caps_.sgr0.find("\x1b[m") != std::string::npos || caps_.sgr0.find("\x1b[0m") != std::string::npos;
    auto optional_sgr = [](const std::string& s, std::string_view p) { return s.empty() || is_sgr(s, p); };
    combined_ = resets && optional_sgr(caps_.bold, "1") && optional_sgr(caps_.dim, "2") &&
                optional_sgr(caps_.smul, "4") && optional_sgr(caps_.rev, "7");
    if (combined_ && caps_.colours > 0 && !caps_.setaf.empty() && !caps_.setab.empty()) {
        for (int colour : {0, 1, caps_.colours - 1})
            if (sgr_parameters(setaf(colour)).empty() || sgr_parameters(setab(colour)).empty()) combined_ = false;
    }
    default_colours_ = combined_ && is_sgr(caps_.op, "39;49");
}

const std::string& Sequences::made(Made& cache, const std::string& capability, int first, int second) {
    const int key = first * 4096 + second;
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, terminfo_format(capability, first, second)).first;
    return it->second;
}

const std::string& Sequences::repeat(int n) {
    auto it = repeat_.find(n);
    if (it == repeat_.end()) {
        // Formatted for a stand-in letter, which must come first and only once, so that
        // any character (several bytes in UTF-8) can be written before the rest.
        std::string s = terminfo_format(caps_.rep, 'X', n);
        if (s.empty() || s[0] != 'X' || s.find('X', 1) != std::string::npos) s.clear();
        else s.erase(0, 1);
        it = repeat_.emplace(n, std::move(s)).first;
    }
    return it->second;
}

const std::string& Sequences::parameters(Made& cache, int colour, const std::string& sequence) {
    auto it = cache.find(colour);
    if (it == cache.end()) it = cache.emplace(colour, std::string(sgr_parameters(sequence))).first;
    return it->second;
}

}  // namespace rt::terminal
